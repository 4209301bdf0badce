#include "FormStorage.h"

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
using tavrin::ui::TFormStorage;

namespace {

std::string Key(const std::string& file, const std::string& key) {
  const std::string bytes = ReadBytes(file);
  const auto at = bytes.find("\n" + key + "=");
  if (at == std::string::npos) return "missing";
  const auto begin = at + key.size() + 2;
  return bytes.substr(begin, bytes.find('\n', begin) - begin);
}

// Collects the messages the store would show in the error box.
struct Messages {
  std::vector<std::string> list;
  TFormStorage::ErrorBox box() {
    return [this](const std::exception_ptr& failure) {
      try {
        std::rethrow_exception(failure);
      } catch (const tavrin::Error& error) {
        list.push_back(error.what());
      } catch (...) {
        list.push_back("unexpected failure");
      }
    };
  }
};

class RefusingWindow : public QMainWindow {
 protected:
  void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

}  // namespace

class FormStorageTest : public QObject {
  Q_OBJECT

 private slots:
  void firstShowKeepsThePlaceAndCloseWritesTheFile();
  void reopensWhereItWasClosed_data();
  void reopensWhereItWasClosed();
  void refusedCloseSavesAtDestruction();
  void failedWritesShowTheBoxAtCloseAndAgainAtDestruction();
};

void FormStorageTest::firstShowKeepsThePlaceAndCloseWritesTheFile() {
  TempDir dir;
  const auto file = dir / "Progs.ini";
  Messages messages;
  QMainWindow form;
  TFormStorage storage(form, messages.box());
  storage.SetIniFileName(file);
  form.resize(530, 401);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // Left where the window system puts new windows.
  QVERIFY(!form.testAttribute(Qt::WA_Moved));
  const QMargins margins = form.windowHandle()->frameMargins();
  const std::string normal = FrameText(form.frameGeometry());

  QVERIFY(form.close());
  QVERIFY(messages.list.empty());
  const std::string frame =
      std::to_string(-margins.left()) + "," + std::to_string(-margins.bottom());
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const std::string suffix =
      "(" + std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + ")";
  const std::string expected =
      "[QMainWindow]\nFormVersion=0\nFlags=0\nShowCmd=1\nPixelsPerInch=" +
      std::to_string(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch())) +
      "\nMinMaxPos" + suffix + "=-1,-1," + frame + "\nMinMaxPos=-1,-1," + frame + "\nNormPos" +
      suffix + "=" + normal + "\nNormPos=" + normal + "\nVisible=0\n";
  QCOMPARE(QString::fromStdString(ReadBytes(file)), QString::fromStdString(expected));
}

void FormStorageTest::reopensWhereItWasClosed_data() {
  QTest::addColumn<bool>("maximized");
  QTest::newRow("normal") << false;
  QTest::newRow("maximized") << true;
}

void FormStorageTest::reopensWhereItWasClosed() {
  QFETCH(bool, maximized);
  TempDir dir;
  const auto file = dir / "Progs.ini";
  Messages messages;
  QRect frame;
  {
    QMainWindow form;
    TFormStorage storage(form, messages.box());
    storage.SetIniFileName(file);
    form.resize(530, 401);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.move(WorkAreaOrigin() + QPoint(100, 50));
    form.resize(600, 450);
    QTRY_COMPARE(form.frameGeometry().topLeft(), WorkAreaOrigin() + QPoint(100, 50));
    frame = form.frameGeometry();
    if (maximized) {
      form.showMaximized();
      QTRY_VERIFY(form.isMaximized());
      QTRY_VERIFY(form.frameGeometry() != frame);
    }
    QVERIFY(form.close());
  }
  QCOMPARE(Key(file.string(), "ShowCmd"), std::string(maximized ? "3" : "1"));
  QCOMPARE(Key(file.string(), "NormPos"), FrameText(frame));
  QCOMPARE(Key(file.string(), "Visible"), std::string("0"));

  QMainWindow form;
  TFormStorage storage(form, messages.box());
  storage.SetIniFileName(file);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QTRY_COMPARE(form.frameGeometry(), frame);
  QVERIFY(!form.isMaximized());
  QVERIFY(messages.list.empty());
}

void FormStorageTest::refusedCloseSavesAtDestruction() {
  TempDir dir;
  const auto file = dir / "Progs.ini";
  Messages messages;
  {
    RefusingWindow form;
    TFormStorage storage(form, messages.box());
    storage.SetIniFileName(file);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QVERIFY(!std::filesystem::exists(file));
  }
  QCOMPARE(Key(file.string(), "Visible"), std::string("1"));
  QVERIFY(messages.list.empty());
}

void FormStorageTest::failedWritesShowTheBoxAtCloseAndAgainAtDestruction() {
  TempDir dir;
  WriteBytes(dir / "plain", "not a folder");
  const auto file = dir / "plain" / "Progs.ini";
  const std::string message = "Unable to write to " + file.string();
  Messages messages;
  {
    QMainWindow form;
    TFormStorage storage(form, messages.box());
    storage.SetIniFileName(file);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(messages.list.empty());
    QVERIFY(form.close());
    QVERIFY(!form.isVisible());
    QCOMPARE(messages.list, std::vector<std::string>{message});
  }
  QCOMPARE(messages.list, (std::vector<std::string>{message, message}));
}

TAVRIN_UI_TEST(FormStorageTest)
#include "FormStorage_test.moc"
