// The captions as the window system receives them. Qt may add text to a title on its way to
// the window system, which QWidget::windowTitle() never shows, so these tests run on an X
// server of their own and read each window's _NET_WM_NAME back from the server.
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <optional>
#include <string>

#include "Error.h"
#include "MainWindow.h"
#include "QtUserDialogs.h"
#include "TavrinApplication.h"
#include "TestRegistry.h"
#include "VisualStyle.h"
#include "support/Xcb.h"
#include "text/CodePage.h"

namespace tavrin::ui::test {
namespace {

using tavrin::test::XcbAtom;
using tavrin::test::XcbProperty;

// The window's _NET_WM_NAME as the X server holds it. Asked on Qt's own connection, so the
// request follows every title Qt has sent.
QString WindowSystemTitle(const QWidget& widget) {
  const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || widget.windowHandle() == nullptr) return QStringLiteral("(no X window)");
  xcb_connection_t* connection = x11->connection();
  const std::optional<std::string> title =
      XcbProperty(connection, static_cast<xcb_window_t>(widget.windowHandle()->winId()),
                  XcbAtom(connection, "_NET_WM_NAME"));
  if (!title) return QStringLiteral("(no reply)");
  return QString::fromStdString(*title);
}

struct Titles {
  QString own;       // the widget's
  QString received;  // the window system's
};

// Runs `show`, which opens a modal window and returns once it is closed, and gives the titles
// of that window; it is closed as soon as they are read.
Titles TitlesOfModal(const std::function<void()>& show) {
  Titles titles{{}, QStringLiteral("(no modal window)")};
  QTimer poll;
  int tries = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    const bool ready = dialog != nullptr && dialog->windowHandle() != nullptr &&
                       dialog->windowHandle()->isExposed();
    if (!ready && ++tries < 500) return;
    poll.stop();
    if (dialog == nullptr) return;
    titles = {dialog->windowTitle(), WindowSystemTitle(*dialog)};
    dialog->reject();
  });
  poll.start(10);
  show();
  return titles;
}

}  // namespace

class WindowSystemTitlesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY2(qApp->nativeInterface<QNativeInterface::QX11Application>() != nullptr,
             "needs the xcb platform on an X server");
    // The executable's name is in lower case, as a copy installed as "tavrin" would be.
    QCOMPARE(TavrinApplication::Instance()->Title(), QStringLiteral("tavrin_titles_tests"));
  }

  void MainWindowCaption() {
    MainWindow window(dialogs_, CodePage::System());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(WindowSystemTitle(window), QStringLiteral("Tavrin"));
  }

  void NothingToConvertBox() {
    MainWindow window(dialogs_, CodePage::System());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(TitlesOfModal([&] { window.Save(); }).received, QStringLiteral("Warning"));
  }

  void StyleMissingBox() {
    const auto apply = [&] { ApplyStartupStyle(*qApp, dialogs_, QStringLiteral("Nothing")); };
    QCOMPARE(TitlesOfModal(apply).received, QStringLiteral("Error"));
  }

  void ErrorBox() {
    MainWindow window(dialogs_, CodePage::System());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto failure = std::make_exception_ptr(Error(u"Stream write error"));
    const auto show = [&] { TavrinApplication::Instance()->ShowErrorBox(failure); };
    QCOMPARE(TitlesOfModal(show).received, QStringLiteral("tavrin_titles_tests"));
  }

  void FileDialogs() {
    // Their captions are Qt's own ("Open", "Save As"), and reach the window system unchanged.
    for (const auto kind : {FileDialogRequest::Kind::kOpen, FileDialogRequest::Kind::kSave}) {
      const Titles titles = TitlesOfModal([&] {
        dialogs_.RunFileDialog(nullptr, {kind, {QStringLiteral("All files (*)")}, {}, {}});
      });
      QVERIFY(!titles.own.isEmpty());
      QCOMPARE(titles.received, titles.own);
    }
  }

 private:
  QtUserDialogs dialogs_;
};

TAVRIN_UI_TEST(WindowSystemTitlesTest)

}  // namespace tavrin::ui::test

#include "WindowSystemTitles_test.moc"
