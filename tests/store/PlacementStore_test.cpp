#include "PlacementStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/MessageOf.h"
#include "support/TempDir.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using tavrin::test::ReadBytes;
using tavrin::test::TempDir;
using tavrin::test::WriteBytes;

// The window system as the store sees it: a hidden 530 x 401 window on a 1920 x 1080
// screen of 96 pixels per inch, with a frame 8 pixels wide and high.
class FakeWindow : public PlacementWindow {
 public:
  FakeWindow() { placement.normalPosition = {10, 20, 540, 421}; }

  WindowPlacement Placement() const override { return placement; }
  void SetPlacement(const WindowPlacement& applied) override {
    placement = applied;
    applications.push_back(applied);
  }
  bool IsVisible() const override { return visible; }
  bool IsApplicationMinimized() const override { return applicationMinimized; }
  PlacementPoint ScreenSize() const override { return screen; }
  int PixelsPerInch() const override { return pixelsPerInch; }
  PlacementPoint FrameSize() const override { return {8, 8}; }

  WindowPlacement placement;
  std::vector<WindowPlacement> applications;
  bool visible = false;
  bool applicationMinimized = false;
  PlacementPoint screen{1920, 1080};
  int pixelsPerInch = 96;
};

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
    if (window.applications.size() < 2) return std::nullopt;
    return window.applications.front();
  }

  TempDir dir_;
};

TEST_F(PlacementStoreTest, FirstRunAppliesNothingAndTheCloseWritesTheNineKeysInOrder) {
  FakeWindow window;
  PlacementStore store(window, u"TForm1");
  store.SetIniFileName(File());
  store.Restore();
  ASSERT_EQ(window.applications.size(), 1u);
  WindowPlacement expected;
  expected.showCmd = kShowHidden;
  expected.maxPosition = {-8, -8};
  expected.normalPosition = {10, 20, 540, 421};
  EXPECT_EQ(window.applications[0], expected);
  EXPECT_FALSE(fs::exists(File()));

  window.placement.showCmd = kShowNormal;
  store.SaveAtClosing();
  EXPECT_TRUE(store.Saved());
  EXPECT_EQ(ReadBytes(File()),
            "[TForm1]\n"
            "FormVersion=0\n"
            "Flags=0\n"
            "ShowCmd=1\n"
            "PixelsPerInch=96\n"
            "MinMaxPos(1920x1080)=-1,-1,-8,-8\n"
            "MinMaxPos=-1,-1,-8,-8\n"
            "NormPos(1920x1080)=10,20,540,421\n"
            "NormPos=10,20,540,421\n"
            "Visible=0\n");
}

TEST_F(PlacementStoreTest, RestoreReadsTheNormalRectangle) {
  const PlacementRect stored{100, 50, 700, 500};
  const PlacementRect current{10, 20, 540, 421};
  struct Case {
    const char* name;
    std::string lines;
    std::optional<PlacementRect> applied;
  };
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
    ASSERT_EQ(applied.has_value(), c.applied.has_value()) << c.name;
    if (applied) {
      EXPECT_EQ(applied->normalPosition, *c.applied) << c.name;
      EXPECT_EQ(applied->showCmd, kShowHidden) << c.name;
    }
    EXPECT_EQ(window.placement.maxPosition, (PlacementPoint{-8, -8})) << c.name;
    fs::remove(File());
  }
}

TEST_F(PlacementStoreTest, RestoreReadsPositionsAndFlags) {
  struct Case {
    const char* name;
    std::string lines;
    PlacementPoint minPosition;
    PlacementPoint maxPosition;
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
    EXPECT_EQ(applied->minPosition, c.minPosition) << c.name;
    EXPECT_EQ(applied->maxPosition, c.maxPosition) << c.name;
    EXPECT_EQ(applied->flags, c.flags) << c.name;
    fs::remove(File());
  }
}

TEST_F(PlacementStoreTest, SaveAfterASkippedRestoreRewritesVersionAndPixelsPerInch) {
  WriteBytes(File(),
             "[TForm1]\nFormVersion=-1\nPixelsPerInch=120\nNormPos=100,50,700,500\n[Other]\nk=v\n");
  FakeWindow window;
  window.screen = {1280, 1024};
  PlacementStore store(window, u"TForm1");
  store.SetIniFileName(File());
  store.Restore();
  window.placement.showCmd = kShowMaximized;
  store.SaveAtClosing();
  EXPECT_EQ(ReadBytes(File()),
            "[TForm1]\nFormVersion=0\nPixelsPerInch=96\nNormPos=10,20,540,421\n"
            "Flags=0\nShowCmd=3\n"
            "MinMaxPos(1280x1024)=-1,-1,-8,-8\nMinMaxPos=-1,-1,-8,-8\n"
            "NormPos(1280x1024)=10,20,540,421\nVisible=0\n"
            "[Other]\nk=v\n");
}

TEST_F(PlacementStoreTest, MaximizedOrMinimizedCloseReopensNormalAtTheNormalRectangle) {
  struct Case {
    const char* name;
    int showCmd;
    bool applicationMinimized;
    const char* written;
  };
  const Case cases[] = {
      {"maximized", kShowMaximized, false, "ShowCmd=3"},
      {"minimized", kShowMinimized, false, "ShowCmd=2"},
      {"application minimized", kShowNormal, true, "ShowCmd=2"},
  };
  for (const auto& c : cases) {
    FakeWindow first;
    PlacementStore closing(first, u"TForm1");
    closing.SetIniFileName(File());
    closing.Restore();
    first.placement.showCmd = c.showCmd;
    first.placement.normalPosition = {100, 50, 700, 500};
    first.applicationMinimized = c.applicationMinimized;
    closing.SaveAtClosing();
    EXPECT_NE(ReadBytes(File()).find(std::string("\n") + c.written + "\n"), std::string::npos)
        << c.name;

    FakeWindow next;
    const auto applied = Restore(next, "");
    ASSERT_TRUE(applied.has_value()) << c.name;
    EXPECT_EQ(applied->normalPosition, (PlacementRect{100, 50, 700, 500})) << c.name;
    EXPECT_EQ(applied->showCmd, kShowHidden) << c.name;
    fs::remove(File());
  }
}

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
  fs::remove(File());
  store.SaveAtDestruction();  // the close saved
  EXPECT_FALSE(fs::exists(File()));

  store.Restore();  // a new showing wants a new save
  EXPECT_FALSE(store.Saved());
  store.SaveAtDestruction();
  EXPECT_EQ(VisibleKey(File()), "1");
  EXPECT_TRUE(store.Saved());
}

TEST_F(PlacementStoreTest, FailedSaveRaisesAtClosingAndAgainAtDestruction) {
  WriteBytes(dir_ / "plain", "not a folder");
  const fs::path file = dir_ / "plain" / "Progs.ini";
  FakeWindow window;
  PlacementStore store(window, u"TForm1");
  store.SetIniFileName(file);
  store.Restore();
  const std::string expected = "Unable to write to " + file.string();
  for (const bool closing : {true, false}) {
    EXPECT_EQ(test::MessageOf([&] { closing ? store.SaveAtClosing() : store.SaveAtDestruction(); }),
              expected)
        << "closing " << closing;
    EXPECT_FALSE(store.Saved());
  }
  EXPECT_EQ(ReadBytes(dir_ / "plain"), "not a folder");
}

}  // namespace
}  // namespace tavrin
