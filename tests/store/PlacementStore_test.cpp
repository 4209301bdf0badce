/*
 * Checks how a window's placement is restored from Progs.ini and saved back, with a made-up window
 * that records the placements applied to it. The first tests drive the store directly: parse the
 * stored lines, look at what was applied, then follow which of the two saves writes the file. The
 * rest puts the store behind the interface of the shared placement scenarios, opening, closing and
 * destroying the made-up window as a real one would be. Throughout, the store needs its file name
 * before a restore, and a restore before a save has anything to write.
 */
#include "PlacementStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Error.h"
#include "ProgsIniLocation.h"
#include "support/CaseName.h"
#include "support/FakePlacementWindow.h"
#include "support/PlacementScenarios.h"
#include "support/TempDir.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using tavrin::test::ReadBytes;
using tavrin::test::TempDir;
using tavrin::test::WriteBytes;

using FakeWindow = tavrin::test::FakePlacementWindow;

// Gives each test a folder of its own. Restore returns the placement taken from the file, or
// nullopt when the store turned the stored one down, and leaves the window for further checks.
class PlacementStoreTest : public ::testing::Test {
 protected:
  fs::path File() const { return dir_ / "Progs.ini"; }

  // Restores from a file holding `lines` in section TForm1, or from no file when empty.
  std::optional<WindowPlacement> Restore(FakeWindow& window, const std::string& lines) {
    if (!lines.empty()) WriteBytes(File(), "[TForm1]\n" + lines);
    PlacementStore store(window, u"TForm1");
    store.SetIniFileName(File());
    store.Restore();
    // The last application only moves the maximized position off the screen's edges.
    EXPECT_FALSE(window.applications.empty());
    // A restore always ends with the application that adjusts the maximized position. One record
    // therefore means nothing came from the file; with two or more, the first is the stored
    // placement.
    if (window.applications.size() < 2) return std::nullopt;
    return window.applications.front();
  }

  TempDir dir_;
};

TEST_F(PlacementStoreTest, RestoreReadsTheNormalRectangle) {
  const PlacementRect stored{100, 50, 700, 500};
  // The rectangle the made-up window starts with, from which missing words are filled in.
  const PlacementRect current{10, 20, 540, 421};
  struct Case {
    const char* name;
    std::string lines;
    std::optional<PlacementRect> applied;
  };
  // Words fill left, top, right and bottom in turn, and one that is missing or unreadable keeps
  // the window's value: "100,x,7e2,500" gives 100,20,540,500. A key suffixed with the window's own
  // screen size goes before the plain key unless it is empty. A rectangle without width, a
  // negative version or a different pixels per inch rejects the whole placement, while an
  // unreadable version or pixels per inch is ignored.
  const Case cases[] = {
      {"plain key", "NormPos=100,50,700,500\n", stored},
      {"suffixed key wins", "NormPos(1920x1080)=100,50,700,500\nNormPos=1,2,300,400\n", stored},
      {"another screen's key is not used",
       "NormPos(1280x1024)=1,2,300,400\nNormPos=100,50,700,500\n", stored},
      {"empty suffixed key falls back", "NormPos(1920x1080)=\nNormPos=100,50,700,500\n", stored},
      {"blanks as separators", "NormPos=100 50 700 500\n", stored},
      {"runs of separators", "NormPos=100,,50, 700 ,500\n", stored},
      {"separators at the start", "NormPos=, 100,50,700,500\n", stored},
      {"names ignore case", "normpos(1920X1080)=100,50,700,500\n", stored},
      {"missing words from the window", "NormPos=100,50\n", PlacementRect{100, 50, 540, 421}},
      {"unreadable words from the window", "NormPos=100,x,7e2,500\n",
       PlacementRect{100, 20, 540, 500}},
      {"right below left", "NormPos=700,50,100,500\n", std::nullopt},
      {"right equal to left", "NormPos=100,50,100,500\n", std::nullopt},
      {"same pixels per inch", "PixelsPerInch=96\nNormPos=100,50,700,500\n", stored},
      {"other pixels per inch", "PixelsPerInch=120\nNormPos=100,50,700,500\n", std::nullopt},
      {"unreadable pixels per inch", "PixelsPerInch=lots\nNormPos=100,50,700,500\n", stored},
      {"version below 0", "FormVersion=-1\nNormPos=100,50,700,500\n", std::nullopt},
      {"version above 0", "FormVersion=3\nNormPos=100,50,700,500\n", stored},
      {"unreadable version", "FormVersion=new\nNormPos=100,50,700,500\n", stored},
      {"show state and visibility ignored", "ShowCmd=3\nVisible=1\nNormPos=100,50,700,500\n",
       stored},
      {"empty keys only", "NormPos=\nMinMaxPos=\n", std::nullopt},
      {"positions alone keep the rectangle", "MinMaxPos=1,2,3,4\n", current},
      {"no section", "", std::nullopt},
  };
  for (const auto& c : cases) {
    FakeWindow window;
    const auto applied = Restore(window, c.lines);
    // Must stop the test on a mismatch, since the checks below compare with the value the case
    // expects.
    ASSERT_EQ(applied.has_value(), c.applied.has_value()) << c.name;
    if (applied) {
      EXPECT_EQ(applied->normal_position, *c.applied) << c.name;
      // The placement is applied hidden even when the file says ShowCmd=3.
      EXPECT_EQ(applied->show_command, kShowHidden) << c.name;
    }
    // Holds whether or not a placement was applied, also after MinMaxPos=1,2,3,4, because the
    // adjustment comes last.
    EXPECT_EQ(window.placement.max_position, (PlacementPoint{-8, -8})) << c.name;
    // The last case writes no file, so one left by the case before it would be read instead.
    fs::remove(File());
  }
}

// Unlike the rectangle, a missing or unreadable position word becomes 0 and not the window's
// value: "5 ,x" gives 5,0 and 0,0. Unreadable flags do keep the window's.
TEST_F(PlacementStoreTest, RestoreReadsPositionsAndFlags) {
  struct Case {
    const char* name;
    std::string lines;
    PlacementPoint min_position;
    PlacementPoint max_position;
    int flags;
  };
  const Case cases[] = {
      {"four words", "MinMaxPos=-1,-1,-8,-8\n", {-1, -1}, {-8, -8}, 0},
      {"suffixed key wins", "MinMaxPos(1920x1080)=1,2,3,4\nMinMaxPos=5,6,7,8\n", {1, 2}, {3, 4}, 0},
      {"missing and bad words give 0", "MinMaxPos=5 ,x\n", {5, 0}, {0, 0}, 0},
      {"flags", "Flags=2\nMinMaxPos=1,2,3,4\n", {1, 2}, {3, 4}, 2},
      {"unreadable flags keep the window's", "Flags=two\nMinMaxPos=1,2,3,4\n", {1, 2}, {3, 4}, 0},
  };
  for (const auto& c : cases) {
    FakeWindow window;
    const auto applied = Restore(window, c.lines);
    ASSERT_TRUE(applied.has_value()) << c.name;
    EXPECT_EQ(applied->min_position, c.min_position) << c.name;
    EXPECT_EQ(applied->max_position, c.max_position) << c.name;
    EXPECT_EQ(applied->flags, c.flags) << c.name;
    fs::remove(File());
  }
}

// A stored version of -1 makes the restore skip the file. The save must replace that version and
// the old pixels per inch, or the next restore would turn down the placement just saved.
TEST_F(PlacementStoreTest, SaveAfterASkippedRestoreRewritesVersionAndPixelsPerInch) {
  WriteBytes(File(),
             "[TForm1]\nFormVersion=-1\nPixelsPerInch=120\nNormPos=100,50,700,500\n[Other]\nk=v\n");
  FakeWindow window;
  // Differs from the size in the other tests' suffixed keys, so the names written must follow the
  // window's screen.
  window.screen = {1280, 1024};
  PlacementStore store(window, u"TForm1");
  store.SetIniFileName(File());
  store.Restore();
  // Set after the restore, so the save finds the state the window has when it closes and writes
  // ShowCmd=3.
  window.placement.show_command = kShowMaximized;
  store.SaveAtClosing();
  // Keys already present change where they stand and the new ones follow in the order written,
  // still above the next section. NormPos holds the window's own rectangle, as the stored one was
  // never applied.
  EXPECT_EQ(ReadBytes(File()),
            "[TForm1]\nFormVersion=0\nPixelsPerInch=96\nNormPos=10,20,540,421\n"
            "Flags=0\nShowCmd=3\n"
            "MinMaxPos(1280x1024)=-1,-1,-8,-8\nMinMaxPos=-1,-1,-8,-8\n"
            "NormPos(1280x1024)=10,20,540,421\nVisible=0\n"
            "[Other]\nk=v\n");
}

// Gives the one digit after "Visible=", whose eight characters are skipped, or "none". In the test
// below the save at closing writes 0 and the one at destruction 1, so the digit tells which of
// them ran.
std::string VisibleKey(const fs::path& file) {
  const std::string bytes = ReadBytes(file);
  const auto at = bytes.find("Visible=");
  return at == std::string::npos ? "none" : bytes.substr(at + 8, 1);
}

TEST_F(PlacementStoreTest, SaveAtDestructionRunsOnlyWhenNoSaveCompletedSinceTheRestore) {
  FakeWindow window;
  PlacementStore store(window, u"TForm1");
  store.SetIniFileName(File());

  store.SaveAtClosing();  // never shown: nothing to save
  store.SaveAtDestruction();
  EXPECT_FALSE(fs::exists(File()));

  store.Restore();
  store.SaveAtClosing();
  EXPECT_EQ(VisibleKey(File()), "0");
  // With the file gone, a second save would show by bringing it back.
  fs::remove(File());
  store.SaveAtDestruction();  // the close saved
  EXPECT_FALSE(fs::exists(File()));

  store.Restore();  // a new showing wants a new save
  EXPECT_FALSE(store.Saved());
  store.SaveAtDestruction();
  EXPECT_EQ(VisibleKey(File()), "1");
  EXPECT_TRUE(store.Saved());
}

// Where no folder can hold Progs.ini (HOME unset), nothing is read or written: the window
// keeps the place the window system gives it, and the save at closing says so, once.
TEST_F(PlacementStoreTest, WithoutAFileNothingIsReadOrWrittenAndTheCloseSaysSoOnce) {
  FakeWindow window;
  PlacementStore store(window, u"TForm1");
  store.SetIniFileName(ProgsIniLocation(ProgsIniPlace::kSettingsHome, dir_.path(), {}));
  EXPECT_TRUE(store.IniFileName().empty());
  store.Restore();
  EXPECT_EQ(window.applications.size(), std::size_t{1});  // the maximized position alone
  // The error has to reach the caller from the save at closing; returning normally is a failure
  // too.
  try {
    store.SaveAtClosing();
    ADD_FAILURE() << "saved nowhere";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(),
                 "Unable to write to Progs.ini (neither XDG_CONFIG_HOME nor HOME names a folder)");
  }
  EXPECT_NO_THROW(store.SaveAtDestruction());
  EXPECT_TRUE(fs::is_empty(dir_.path()));
}

// The store as the window keeper drives it, over the made-up window: shown after the restore,
// saved when it closes and, when that save did not complete, when it is destroyed.
class StoreSubject : public test::PlacementSubject {
 public:
  // From here on Close fails before it reaches the store, so the save at destruction is the only
  // one left. Opening again does not undo this.
  bool RefuseCloses() override {
    refuse_closes_ = true;
    return true;
  }
  // Starts over with a fresh window and a fresh store, so what is restored can only come from the
  // file. Messages and the refusal of closes carry over.
  bool Open(const fs::path& file) override {
    window_ = FakeWindow();
    store_.emplace(window_, u"TForm1");
    store_->SetIniFileName(file);
    Guarded([&] { store_->Restore(); });
    // Shown as the window system shows a window placed hidden: in the state applied, if any.
    window_.placement.show_command = kShowNormal;
    // The last state that is not hidden wins; when there were only hidden ones the window comes up
    // normal.
    for (const WindowPlacement& applied : window_.applications) {
      if (applied.show_command != kShowHidden)
        window_.placement.show_command = applied.show_command;
    }
    window_.visible = true;
    return true;
  }
  // Saves while the window still counts as visible and hides it afterwards. An error from the save
  // is noted as a message and does not keep the window open.
  bool Close() override {
    if (refuse_closes_) return false;
    Guarded([&] { store_->SaveAtClosing(); });
    window_.visible = false;
    return true;
  }
  // Needs an earlier Open, since it uses the store without asking whether there is one. The save
  // comes before the store goes away.
  void Destroy() override {
    Guarded([&] { store_->SaveAtDestruction(); });
    store_.reset();
  }

  // Changes the window directly and records no application, as a user's move would, so the record
  // still shows only what the store did.
  bool Place(const PlacementRect& frame) override {
    window_.placement.normal_position = frame;
    return true;
  }
  // Minimizing the application sets a flag of its own and leaves the window's show command alone,
  // so CurrentState still reports the state the window had before.
  bool SetState(State state) override {
    if (state == State::kApplicationMinimized) {
      window_.application_minimized = true;
    } else {
      window_.placement.show_command = state == State::kMaximized ? kShowMaximized : kShowMinimized;
    }
    return true;
  }
  State CurrentState() override {
    if (window_.placement.show_command == kShowMaximized) return State::kMaximized;
    if (window_.placement.show_command == kShowMinimized) return State::kMinimized;
    return State::kNormal;
  }
  PlacementRect Frame() override { return window_.placement.normal_position; }
  // The made-up window changes at once, so there is nothing to wait for and the frame asked for is
  // not looked at.
  PlacementRect WaitForFrame(const PlacementRect&) override { return Frame(); }
  // The one record applied moves the maximized position off the frame, and nothing else.
  bool PlacedByWindowSystem() override {
    WindowPlacement expected;
    expected.show_command = kShowHidden;
    expected.max_position = {-8, -8};
    expected.normal_position = FakeWindow().placement.normal_position;
    // Compares the whole list, so a second application fails it even if it changed nothing.
    return window_.applications == std::vector<WindowPlacement>{expected};
  }

  PlacementPoint ScreenSize() override { return window_.screen; }
  int PixelsPerInch() override { return window_.pixels_per_inch; }
  PlacementPoint FrameSize() override { return window_.FrameSize(); }
  std::vector<std::string> Messages() override { return messages_; }

 private:
  // Turns the store's errors into messages the scenarios can read. Other exceptions pass through
  // and fail the test.
  template <class Action>
  void Guarded(Action action) {
    try {
      action();
    } catch (const Error& error) {
      messages_.push_back(error.what());
    }
  }

  // Declared before the store, which works on this window, so that the store is destroyed first.
  FakeWindow window_;
  std::optional<PlacementStore> store_;
  std::vector<std::string> messages_;
  bool refuse_closes_ = false;
};

class PlacementScenarioTest : public ::testing::TestWithParam<test::PlacementScenario> {};

// Runs one shared scenario against the store. The scenario notes its failures in the result
// instead of raising them, so they are reported together at the end.
TEST_P(PlacementScenarioTest, HoldsForTheStore) {
  const TempDir dir;
  StoreSubject window;
  test::ScenarioResult result;
  GetParam().run(window, dir, result);
  // Leaves the test at once, so the failures of a skipped scenario are not looked at.
  if (!result.skipped().empty()) GTEST_SKIP() << result.skipped();
  EXPECT_TRUE(result.failures().empty()) << result.Report();
}

// Makes one test of each scenario, named after it, so a new scenario in the shared list runs here
// without a change.
INSTANTIATE_TEST_SUITE_P(Scenarios, PlacementScenarioTest,
                         ::testing::ValuesIn(test::PlacementScenarios()),
                         test::NamedBy<&test::PlacementScenario::name>{});

}  // namespace
}  // namespace tavrin
