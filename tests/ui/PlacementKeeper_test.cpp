#include "PlacementKeeper.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <string>
#include <vector>

#include "Error.h"
#include "TestRegistry.h"
#include "support/TempDir.h"
#include "support/WorkArea.h"

using tavrin::test::FrameText;
using tavrin::test::ReadBytes;
using tavrin::test::TempDir;
using tavrin::test::WorkAreaOrigin;
using tavrin::test::WriteBytes;
using tavrin::ui::PlacementKeeper;

namespace {

std::string Key(const std::string &file, const std::string &key) {
  const std::string bytes = ReadBytes(file);
  const auto at = bytes.find("\n" + key + "=");
  if (at == std::string::npos)
    return "missing";
  const auto begin = at + key.size() + 2;
  return bytes.substr(begin, bytes.find('\n', begin) - begin);
}

// Collects the messages the store would show in the error box.
struct Messages {
  std::vector<std::string> list;
  PlacementKeeper::ErrorBox box() {
    return [this](const std::exception_ptr &failure) {
      try {
        std::rethrow_exception(failure);
      } catch (const tavrin::Error &error) {
        list.push_back(error.what());
      } catch (...) {
        list.push_back("unexpected failure");
      }
    };
  }
};

class RefusingWindow : public QMainWindow {
protected:
  void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

} // namespace

class PlacementKeeperTest : public QObject {
  Q_OBJECT

private slots:
  void firstShowKeepsThePlaceAndCloseWritesTheFile();
  void reopensWhereItWasClosed_data();
  void reopensWhereItWasClosed();
  void refusedCloseSavesAtDestruction();
  void failedWritesShowTheBoxAtCloseAndAgainAtDestruction();
};

void PlacementKeeperTest::firstShowKeepsThePlaceAndCloseWritesTheFile() {
  TempDir dir;
  const auto file = dir / "Progs.ini";
  Messages messages;
  QMainWindow window;
  PlacementKeeper keeper(window, u"Window", messages.box());
  keeper.SetIniFileName(file);
  window.resize(530, 401);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // Left where the window system puts new windows.
  QVERIFY(!window.testAttribute(Qt::WA_Moved));
  const QMargins margins = window.windowHandle()->frameMargins();
  const std::string normal = FrameText(window.frameGeometry());

  QVERIFY(window.close());
  QVERIFY(messages.list.empty());
  const std::string frame =
      std::to_string(-margins.left()) + "," + std::to_string(-margins.bottom());
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const std::string suffix = "(" + std::to_string(screen.width()) + "x" +
                             std::to_string(screen.height()) + ")";
  const std::string expected =
      "[Window]\nFormVersion=0\nFlags=0\nShowCmd=1\nPixelsPerInch=" +
      std::to_string(
          qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch())) +
      "\nMinMaxPos" + suffix + "=-1,-1," + frame + "\nMinMaxPos=-1,-1," +
      frame + "\nNormPos" + suffix + "=" + normal + "\nNormPos=" + normal +
      "\nVisible=0\n";
  QCOMPARE(QString::fromStdString(ReadBytes(file)),
           QString::fromStdString(expected));
}

void PlacementKeeperTest::reopensWhereItWasClosed_data() {
  QTest::addColumn<bool>("maximized");
  QTest::newRow("normal") << false;
  QTest::newRow("maximized") << true;
}

void PlacementKeeperTest::reopensWhereItWasClosed() {
  QFETCH(bool, maximized);
  TempDir dir;
  const auto file = dir / "Progs.ini";
  Messages messages;
  QRect frame;
  {
    QMainWindow window;
    PlacementKeeper keeper(window, u"Window", messages.box());
    keeper.SetIniFileName(file);
    window.resize(530, 401);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.move(WorkAreaOrigin() + QPoint(100, 50));
    window.resize(600, 450);
    QTRY_COMPARE(window.frameGeometry().topLeft(),
                 WorkAreaOrigin() + QPoint(100, 50));
    frame = window.frameGeometry();
    if (maximized) {
      window.showMaximized();
      QTRY_VERIFY(window.isMaximized());
      QTRY_VERIFY(window.frameGeometry() != frame);
    }
    QVERIFY(window.close());
  }
  QCOMPARE(Key(file.string(), "ShowCmd"), std::string(maximized ? "3" : "1"));
  QCOMPARE(Key(file.string(), "NormPos"), FrameText(frame));
  QCOMPARE(Key(file.string(), "Visible"), std::string("0"));

  QMainWindow window;
  PlacementKeeper keeper(window, u"Window", messages.box());
  keeper.SetIniFileName(file);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QTRY_COMPARE(window.frameGeometry(), frame);
  QVERIFY(!window.isMaximized());
  QVERIFY(messages.list.empty());
}

void PlacementKeeperTest::refusedCloseSavesAtDestruction() {
  TempDir dir;
  const auto file = dir / "Progs.ini";
  Messages messages;
  {
    RefusingWindow window;
    PlacementKeeper keeper(window, u"Window", messages.box());
    keeper.SetIniFileName(file);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QVERIFY(!std::filesystem::exists(file));
  }
  QCOMPARE(Key(file.string(), "Visible"), std::string("1"));
  QVERIFY(messages.list.empty());
}

void PlacementKeeperTest::failedWritesShowTheBoxAtCloseAndAgainAtDestruction() {
  TempDir dir;
  WriteBytes(dir / "plain", "not a folder");
  const auto file = dir / "plain" / "Progs.ini";
  const std::string message = "Unable to write to " + file.string();
  Messages messages;
  {
    QMainWindow window;
    PlacementKeeper keeper(window, u"Window", messages.box());
    keeper.SetIniFileName(file);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(messages.list.empty());
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    QCOMPARE(messages.list, std::vector<std::string>{message});
  }
  QCOMPARE(messages.list, (std::vector<std::string>{message, message}));
}

TAVRIN_UI_TEST(PlacementKeeperTest)
#include "PlacementKeeper_test.moc"
