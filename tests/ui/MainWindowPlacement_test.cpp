/*
 * Checks that the main window keeps its place from one run to the next. The tests that save point
 * the window's keeper at a file in a temporary folder before show(), then close the window and
 * look at the file's bytes or at the boxes the fake recorded. Inner blocks end a window's life
 * where a test needs it, since destroying the window can save as well as closing it.
 */
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "FakeUserDialogs.h"
#include "MainWindow.h"
#include "PlacementKeeper.h"
#include "ProgsIniLocation.h"
#include "TavrinApplication.h"
#include "TestRegistry.h"
#include "UserDialogs.h"
#include "WindowParts.h"
#include "support/Environment.h"
#include "support/TempDir.h"
#include "support/WorkArea.h"
#include "text/CodePage.h"

using tavrin::test::FrameText;
using tavrin::test::ReadBytes;
using tavrin::test::TempDir;
using tavrin::test::WorkAreaOrigin;
using tavrin::test::WriteBytes;
using tavrin::ui::MainWindow;
using tavrin::ui::MessageBoxRequest;
using tavrin::ui::PlacementKeeper;
using tavrin::ui::test::PartOf;

class MainWindowPlacementTest : public QObject {
  Q_OBJECT

private slots:
  // The fake is a member shared by the tests, so boxes left by one test are dropped before the
  // next counts its own. The application is given the same fake, because the expected error boxes
  // carry the application's title and come through it.
  void init() {
    dialogs_.messages.clear();
    tavrin::ui::TavrinApplication::Instance()->SetDialogs(&dialogs_);
  }
  void cleanup() {
    tavrin::ui::TavrinApplication::Instance()->SetDialogs(nullptr);
  }

  // The test program's folder can be written: a build run from where it was
  // built keeps the file there, while one built for the package keeps it in the
  // settings home all the same.
  void keepsItsFileWhereItsBuildChose() {
    TempDir dir;
    const std::string config = (dir / "config").string();
    // Set before the window is made, so that a file name chosen during construction already sees
    // the temporary settings home. The named string keeps the pointer valid for as long as the
    // environment is changed.
    const tavrin::test::ScopedEnvironment environment{
        {"XDG_CONFIG_HOME", config.c_str()}};
    const MainWindow window(dialogs_, tavrin::CodePage::System());

    const QString beside = QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral("Progs.ini"));
    const QString in_config_home = QString::fromStdString(
        (dir / "config" / "Tavrin" / "Progs.ini").string());
    // The expected path follows the choice built into the program, so the same test holds for both
    // kinds of build.
    const bool portable = tavrin::BuiltProgsIniPlace() ==
                          tavrin::ProgsIniPlace::kBesideProgramWhenWritable;
    QCOMPARE(QString::fromStdString(
                 PartOf<PlacementKeeper>(window, "placementKeeper")
                     .IniFileName()
                     .string()),
             portable ? beside : in_config_home);
  }

  void reopensAtTheRectangleItWasClosedAt() {
    TempDir dir;
    const auto file = dir / "Progs.ini";
    QRect frame;
    {
      MainWindow window(dialogs_, tavrin::CodePage::System());
      PartOf<PlacementKeeper>(window, "placementKeeper").SetIniFileName(file);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      window.move(WorkAreaOrigin() + QPoint(120, 70));
      window.resize(640, 420);
      // A window system may carry out the move later, so the position is polled. The frame is then
      // read back, not computed: move() places the outer corner but resize() sets the size inside
      // the frame, so with a title bar the frame is taller than 420.
      QTRY_COMPARE(window.frameGeometry().topLeft(),
                   WorkAreaOrigin() + QPoint(120, 70));
      frame = window.frameGeometry();
      QVERIFY(window.close());
    }
    const std::string bytes = ReadBytes(file);
    QVERIFY(bytes.starts_with("[TForm1]\nFormVersion=0\n"));
    QVERIFY(bytes.find("\nNormPos=" + FrameText(frame) + "\nVisible=0\n") !=
            std::string::npos);

    // A new window stands for the next run; the test hands it the rectangle through the file
    // alone.
    MainWindow window(dialogs_, tavrin::CodePage::System());
    PartOf<PlacementKeeper>(window, "placementKeeper").SetIniFileName(file);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.frameGeometry(), frame);
    QVERIFY(dialogs_.messages.empty());
  }

  void makesTheSettingsFolderAtTheFirstSave() {
    TempDir dir;
    const auto config = dir / "config";
    const auto file = config / "Tavrin" / "Progs.ini";
    {
      MainWindow window(dialogs_, tavrin::CodePage::System());
      PartOf<PlacementKeeper>(window, "placementKeeper").SetIniFileName(file);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QVERIFY(!std::filesystem::exists(config)); // reading makes nothing
      QVERIFY(window.close());
    }
    QVERIFY(ReadBytes(file).starts_with("[TForm1]\nFormVersion=0\n"));
    // Both new levels must be open to their owner alone: owner_all is mode 0700, so a single group
    // or other bit fails the comparison.
    for (const auto &folder : {config, config / "Tavrin"}) {
      QCOMPARE(std::filesystem::status(folder).permissions(),
               std::filesystem::perms::owner_all);
    }
    QVERIFY(dialogs_.messages.empty());
  }

  void unwritableFileShowsTheBoxAtCloseAndAtExit() {
    TempDir dir;
    // A plain file where a folder is needed makes the path impossible to create, even for a user
    // whom permission bits would not stop.
    WriteBytes(dir / "plain", "not a folder");
    const auto file = dir / "plain" / "Progs.ini";
    const QString text = QStringLiteral("Unable to write to %1.")
                             .arg(QString::fromStdString(file.string()));
    {
      MainWindow window(dialogs_, tavrin::CodePage::System());
      PartOf<PlacementKeeper>(window, "placementKeeper").SetIniFileName(file);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QVERIFY(window.close());
      QVERIFY(!window.isVisible());
      // The failed save does not hold the window open: the close succeeds, with one box so far.
      QCOMPARE(dialogs_.messages.size(), std::size_t{1});
    }
    // Leaving the block destroyed the window, which tried to save again: one box at the close and
    // one here make two.
    QCOMPARE(dialogs_.messages.size(), std::size_t{2});
    for (const MessageBoxRequest &box : dialogs_.messages) {
      QCOMPARE(box.text, text);
      QCOMPARE(box.icon, MessageBoxRequest::Icon::Error);
      QCOMPARE(box.caption, tavrin::ui::TavrinApplication::Instance()->Title());
    }
  }

private:
  tavrin::ui::test::FakeUserDialogs dialogs_;
};

TAVRIN_UI_TEST(MainWindowPlacementTest)

#include "MainWindowPlacement_test.moc"
