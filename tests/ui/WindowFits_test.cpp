// The main window always opens where the user sees it, at a size the screen holds, whatever
// place Progs.ini keeps: one on a screen that is gone, a damaged one, one larger than today's
// screen (a scale factor of 2 halves the screen). The ctest entries run this class on one
// screen, on two and at a scale factor of 2.
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QtTest>

#include <string>

#include "FakeUserDialogs.h"
#include "MainWindow.h"
#include "PlacementKeeper.h"
#include "QtUserDialogs.h"
#include "TavrinApplication.h"
#include "TestRegistry.h"
#include "WhenOpen.h"
#include "WindowParts.h"
#include "support/TempDir.h"
#include "support/WorkArea.h"
#include "text/CodePage.h"

using tavrin::test::FrameText;
using tavrin::test::ReadBytes;
using tavrin::test::TempDir;
using tavrin::test::WorkAreaOrigin;
using tavrin::test::WriteBytes;
using tavrin::ui::MainWindow;
using tavrin::ui::PlacementKeeper;
using tavrin::ui::test::PartOf;

namespace {

// The smallest rectangle that holds every screen's work area.
QRect Desktop() {
  QRect desktop;
  for (const QScreen* screen : QGuiApplication::screens()) {
    desktop |= screen->availableGeometry();
  }
  return desktop;
}

// The work area that holds all of `frame`, or none.
const QScreen* ScreenHolding(const QRect& frame) {
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen->availableGeometry().contains(frame)) return screen;
  }
  return nullptr;
}

QString Describe(const QRect& frame) {
  return QStringLiteral("the window is at %1,%2, %3 x %4")
      .arg(frame.x())
      .arg(frame.y())
      .arg(frame.width())
      .arg(frame.height());
}

// "left,top,right,bottom" of a rectangle in work-area coordinates, as Progs.ini keeps it.
QString Place(qint64 left, qint64 top, qint64 width, qint64 height) {
  return QStringLiteral("%1,%2,%3,%4").arg(left).arg(top).arg(left + width).arg(top + height);
}

}  // namespace

class WindowFitsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dialogs_.messages.clear();
    tavrin::ui::TavrinApplication::Instance()->SetDialogs(&dialogs_);
  }
  void cleanup() { tavrin::ui::TavrinApplication::Instance()->SetDialogs(nullptr); }

  void OpensOnAScreenAtASizeItHolds_data() {
    QTest::addColumn<QString>("norm_pos");
    QTest::addColumn<QSize>("saved");
    const QRect desktop = Desktop().translated(-WorkAreaOrigin());
    QTest::newRow("closed on a screen that is gone")
        << Place(desktop.right() + 500, 300, 600, 450) << QSize(600, 450);
    QTest::newRow("left of every screen")
        << Place(desktop.left() - 2000, 100, 600, 450) << QSize(600, 450);
    QTest::newRow("title bar above the top")
        << Place(100, desktop.top() - 300, 600, 450) << QSize(600, 450);
    QTest::newRow("1200 x 900, larger than the screen")
        << Place(100, 50, 1200, 900) << QSize(1200, 900);
    QTest::newRow("damaged: far off and huge")
        << QStringLiteral("99999999,99999999,2147483647,2147483647")
        << QSize(2147483647 - 99999999, 2147483647 - 99999999);
    QTest::newRow("damaged: the whole range")
        << QStringLiteral("-2147483648,-2147483648,2147483647,2147483647")
        << QSize(2147483647, 2147483647);
    // The designed size, where no place is kept and where the one kept is the same: on a small
    // screen it is shrunk all the same.
    const QSize designed(MainWindow::kClientWidth, MainWindow::kClientHeight);
    QTest::newRow("first start, no Progs.ini") << QString() << designed;
    QTest::newRow("the designed size kept")
        << Place(0, 0, designed.width(), designed.height()) << designed;
  }
  void OpensOnAScreenAtASizeItHolds() {
    QFETCH(QString, norm_pos);
    QFETCH(QSize, saved);
    TempDir dir;
    const auto file = dir / "Progs.ini";
    if (!norm_pos.isEmpty()) WriteBytes(file, "[TForm1]\nNormPos=" + norm_pos.toStdString() + "\n");
    QRect frame;
    {
      MainWindow window(dialogs_, tavrin::CodePage::System());
      PartOf<PlacementKeeper>(window, "placement_keeper").SetIniFileName(file);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      // Where the window system tells the frame's margins late, the place is set again then.
      QTRY_VERIFY2(ScreenHolding(window.frameGeometry()) != nullptr,
                   qPrintable(Describe(window.frameGeometry())));
      frame = window.frameGeometry();
      const QScreen* screen = ScreenHolding(frame);
      // Shrunk no more than the screen asks. Without a place kept, the designed size is the
      // client's, and the frame adds to it.
      const QSize wanted = norm_pos.isEmpty() ? saved + (frame.size() - window.size()) : saved;
      QCOMPARE(frame.size(), wanted.boundedTo(screen->availableGeometry().size()));
      QVERIFY(window.close());
    }
    // The next start finds the place it showed.
    const std::string bytes = ReadBytes(file);
    QVERIFY(bytes.find("\nNormPos=" + FrameText(frame) + "\n") != std::string::npos);
    QVERIFY(dialogs_.messages.empty());
  }

  // Both file dialogs fit the work area, their name box and buttons in reach.
  void TheDialogsFitTheScreen() {
    MainWindow window(dialogs_, tavrin::CodePage::System());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect area = window.screen()->availableGeometry();
    tavrin::ui::QtUserDialogs real;
    for (const auto kind :
         {tavrin::ui::FileDialogRequest::Kind::kOpen, tavrin::ui::FileDialogRequest::Kind::kSave}) {
      QStringList outside;
      tavrin::ui::test::WhenOpen<QFileDialog>([&](QFileDialog* dialog) {
        if (!QTest::qWaitForWindowExposed(dialog)) outside << QStringLiteral("never shown");
        const auto reach = [&](const QWidget* part, const QString& name) {
          if (part == nullptr) return outside << name + " missing", void();
          const QRect on_screen(part->mapToGlobal(QPoint(0, 0)), part->size());
          if (!area.contains(on_screen)) outside << name;
        };
        if (!area.contains(dialog->frameGeometry())) outside << QStringLiteral("the frame");
        reach(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")),
              QStringLiteral("the name box"));
        for (const QAbstractButton* button :
             dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->buttons()) {
          reach(button, button->text());
        }
        dialog->reject();
      });
      real.RunFileDialog(&window, {kind, {QStringLiteral("All files (*)")}, QString(), QString()});
      QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral(", "))));
    }
  }

  void APlaceOnAScreenOpensThereAndIsSavedUnchanged() {
    TempDir dir;
    const auto file = dir / "Progs.ini";
    // Reaching over the right edge with its title bar in reach: left as the user put it.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QRect& place : {QRect(area.topLeft() + QPoint(120, 70), QSize(400, 250)),
                               QRect(area.topRight() - QPoint(200, -40), QSize(400, 250))}) {
      WriteBytes(file, "[TForm1]\nNormPos=" + FrameText(place) + "\n");
      std::string closed;
      for (int start = 0; start < 2; ++start) {
        MainWindow window(dialogs_, tavrin::CodePage::System());
        PartOf<PlacementKeeper>(window, "placement_keeper").SetIniFileName(file);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.frameGeometry(), place);
        QVERIFY(window.close());
        if (start == 1) QCOMPARE(ReadBytes(file), closed);
        closed = ReadBytes(file);
      }
    }
    QVERIFY(dialogs_.messages.empty());
  }

 private:
  tavrin::ui::test::FakeUserDialogs dialogs_;
};

TAVRIN_UI_TEST(WindowFitsTest)

#include "WindowFits_test.moc"
