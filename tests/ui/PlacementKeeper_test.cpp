// The window-position scenarios on real Qt windows: the keeper on a plain window, and the
// program's main window with its own keeper and error box.
#include "PlacementKeeper.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Error.h"
#include "FakeUserDialogs.h"
#include "MainWindow.h"
#include "TavrinApplication.h"
#include "TestRegistry.h"
#include "WindowParts.h"
#include "support/PlacementScenarios.h"
#include "support/TempDir.h"
#include "support/WorkArea.h"
#include "text/CodePage.h"

namespace tavrin::ui::test {
namespace {

using tavrin::test::PlacementScenario;
using tavrin::test::PlacementScenarios;
using tavrin::test::PlacementSubject;
using tavrin::test::ScenarioResult;
using tavrin::test::TempDir;
using tavrin::test::WorkAreaOrigin;

// Ignoring the event keeps the window open and makes close() return false.
class RefusingWindow : public QMainWindow {
 protected:
  void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// A Qt top-level window as the scenarios drive it; the kinds below make and destroy it.
class QtSubject : public PlacementSubject {
 public:
  bool Open(const std::filesystem::path& file) override {
    // The keeper gets its file before show(), so the window opens with the place saved there.
    // Waiting for exposure matters to the other methods, which need the frame the window system
    // has given it.
    QWidget& window = Make(file);
    window.show();
    return QTest::qWaitForWindowExposed(&window);
  }
  bool Close() override { return Window().close(); }

  bool Place(const PlacementRect& frame) override {
    QWidget& window = Window();
    // The scenarios count from the work area's corner, and right and bottom lie just outside the
    // rectangle. {10, 20, 650, 440} is a frame of 640 by 420 at that corner plus (10, 20).
    const QRect target(WorkAreaOrigin() + QPoint(frame.left, frame.top),
                       QSize(frame.right - frame.left, frame.bottom - frame.top));
    const QMargins margins = window.windowHandle()->frameMargins();
    window.move(target.topLeft());
    // resize() sets the size inside the frame, so the margins come off first: with 4 pixels at the
    // sides and bottom and 24 on top, 640 by 420 becomes 632 by 392.
    window.resize(target.size().shrunkBy(margins));
    return QTest::qWaitFor([&] { return window.frameGeometry() == target; });
  }
  // Qt has no minimized application apart from its minimized windows.
  bool SetState(State state) override {
    QWidget& window = Window();
    // The window can report itself maximized before its geometry follows, so the frame from before
    // the change is kept and must be seen to differ.
    const QRect normal = window.frameGeometry();
    switch (state) {
      case State::kMaximized:
        window.showMaximized();
        return QTest::qWaitFor(
            [&] { return window.isMaximized() && window.frameGeometry() != normal; });
      case State::kMinimized:
        window.showMinimized();
        return QTest::qWaitFor([&] { return window.isMinimized(); });
      default:
        return false;
    }
  }
  State CurrentState() override {
    // Asked first, so a window that is minimized while it still has its maximized state counts as
    // maximized.
    if (Window().isMaximized()) return State::kMaximized;
    if (Window().isMinimized()) return State::kMinimized;
    return State::kNormal;
  }
  PlacementRect Frame() override {
    const QRect r = Window().frameGeometry().translated(-WorkAreaOrigin());
    // Not QRect::right() and bottom(), which lie one pixel less: for x 10 and width 640 right() is
    // 649, while the scenarios expect 650, as Place() takes it.
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
  }
  PlacementRect WaitForFrame(const PlacementRect& frame) override {
    const bool there = QTest::qWaitFor([&] { return Frame() == frame; });
    // When the wait runs out, the frame actually found is returned, so that the scenario can
    // compare and report it.
    return there ? frame : Frame();
  }
  // Qt sets WA_Moved when a window is given a position; without it the window system chose the
  // place.
  bool PlacedByWindowSystem() override { return !Window().testAttribute(Qt::WA_Moved); }

  PlacementPoint ScreenSize() override {
    const QSize size = QGuiApplication::primaryScreen()->size();
    return {size.width(), size.height()};
  }
  int PixelsPerInch() override {
    return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
  }
  PlacementPoint FrameSize() override {
    const QMargins margins = Window().windowHandle()->frameMargins();
    // The bottom margin stands for the border's height, because the top one includes the title
    // bar.
    return {margins.left(), margins.bottom()};
  }

 protected:
  virtual QWidget& Make(const std::filesystem::path& file) = 0;
  virtual QWidget& Window() = 0;
};

// The keeper on a plain window, its errors collected as they are handed to it.
class PlainWindowSubject : public QtSubject {
 public:
  // The keeper is a plain pointer, so it has to be deleted here. The members still exist at this
  // point, and a failure of its last save can be added to messages_.
  ~PlainWindowSubject() override { Destroy(); }

  bool RefuseCloses() override {
    // Takes effect in the next Make(); a window already open keeps its behaviour.
    refuse_closes_ = true;
    return true;
  }
  void Destroy() override {
    delete keeper_;  // first, as a window that owns a keeper does
    // A scenario may have destroyed the window itself; the null pointers make the second call from
    // the destructor do nothing.
    keeper_ = nullptr;
    window_.reset();
  }
  std::vector<std::string> Messages() override { return messages_; }

 protected:
  QWidget& Make(const std::filesystem::path& file) override {
    window_ = refuse_closes_ ? std::make_unique<RefusingWindow>() : std::make_unique<QMainWindow>();
    // The failure arrives as an exception_ptr, which can be examined only by throwing it again. A
    // type other than Error gets a fixed text that no expected message should match.
    keeper_ = new PlacementKeeper(*window_, u"TForm1", [this](const std::exception_ptr& failure) {
      try {
        std::rethrow_exception(failure);
      } catch (const Error& error) {
        messages_.push_back(error.what());
      } catch (...) {
        messages_.push_back("unexpected failure");
      }
    });
    keeper_->SetIniFileName(file);
    window_->resize(530, 401);
    return *window_;
  }
  QWidget& Window() override { return *window_; }

 private:
  std::unique_ptr<QMainWindow> window_;
  PlacementKeeper* keeper_ = nullptr;
  std::vector<std::string> messages_;
  bool refuse_closes_ = false;
};

// The program's main window: its keeper's errors come up in the application's error box.
class MainWindowSubject : public QtSubject {
 public:
  MainWindowSubject() { TavrinApplication::Instance()->SetDialogs(&dialogs_); }
  ~MainWindowSubject() override {
    // Destroying the window can save and fail, so it happens while the application still sends its
    // boxes to dialogs_.
    Destroy();
    TavrinApplication::Instance()->SetDialogs(nullptr);
  }

  bool RefuseCloses() override { return false; }
  void Destroy() override { window_.reset(); }
  // The text of each box; a box other than the error box is named as such.
  std::vector<std::string> Messages() override {
    std::vector<std::string> texts;
    for (const MessageBoxRequest& box : dialogs_.messages) {
      const bool error_box = box.icon == MessageBoxRequest::Icon::kError &&
                             box.caption == TavrinApplication::Instance()->Title();
      // A box with another icon or caption gets a prefix, so its text cannot pass for an expected
      // error.
      texts.push_back((error_box ? "" : "not the error box: ") + box.text.toStdString());
    }
    return texts;
  }
  // The error box ends a message with a full stop that the plain window's messages do not have.
  std::string AsShown(const std::string& message) override { return message + "."; }

 protected:
  QWidget& Make(const std::filesystem::path& file) override {
    window_ = std::make_unique<MainWindow>(dialogs_, CodePage::System());
    PartOf<PlacementKeeper>(*window_, "placement_keeper").SetIniFileName(file);
    return *window_;
  }
  QWidget& Window() override { return *window_; }

 private:
  // Declared first so that it outlives the window, which holds a reference to it.
  FakeUserDialogs dialogs_;
  std::unique_ptr<MainWindow> window_;
};

// Holds a function, not a window, so that each row of the test starts with a new subject.
struct Kind {
  const char* name;
  std::function<std::unique_ptr<PlacementSubject>()> make;
};

const Kind kKinds[] = {
    {"plain window", [] { return std::make_unique<PlainWindowSubject>(); }},
    {"main window", [] { return std::make_unique<MainWindowSubject>(); }},
};

}  // namespace

class PlacementKeeperTest : public QObject {
  Q_OBJECT

 private slots:
  void Scenarios_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("scenario");
    // Crosses the kinds with the scenarios: three scenarios would give six rows, named such as
    // "plain window: " and the scenario's name. Plain indexes are stored, as Qt can carry an int
    // in a test column without registering a type.
    for (std::size_t kind = 0; kind < std::size(kKinds); ++kind) {
      for (std::size_t scenario = 0; scenario < PlacementScenarios().size(); ++scenario) {
        QTest::addRow("%s: %s", kKinds[kind].name, PlacementScenarios()[scenario].name)
            << static_cast<int>(kind) << static_cast<int>(scenario);
      }
    }
  }

  void Scenarios() {
    QFETCH(int, kind);
    QFETCH(int, scenario);
    // Made before the window so that it is removed after it: a save during the window's
    // destruction still finds the folder.
    const TempDir dir;
    const std::unique_ptr<PlacementSubject> window = kKinds[kind].make();
    ScenarioResult result;
    PlacementScenarios()[static_cast<std::size_t>(scenario)].run(*window, dir, result);
    // Looked at before the failures, so a scenario that cannot run here is reported as skipped.
    if (!result.skipped().empty()) QSKIP(result.skipped().c_str());
    QVERIFY2(result.failures().empty(), result.Report().c_str());
  }
};

TAVRIN_UI_TEST(PlacementKeeperTest)

}  // namespace tavrin::ui::test

#include "PlacementKeeper_test.moc"
