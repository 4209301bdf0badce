// Messages quote paths and log values as they are. Qt shows a message box text that looks like
// markup as rich text unless told otherwise, so "<b>x</b>" from a log would turn bold and lose
// its tags. These tests open the real boxes and read back what they show.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "MainWindow.h"
#include "QtText.h"
#include "QtUserDialogs.h"
#include "TavrinApplication.h"
#include "TestRegistry.h"
#include "WhenOpen.h"
#include "WindowParts.h"
#include "support/TempDir.h"

namespace tavrin::ui::test {
namespace {

// What an open message box showed, read while it is open; it is then closed.
struct ShownBox {
  bool seen = false;
  Qt::TextFormat box_format = Qt::AutoText;
  Qt::TextFormat label_format = Qt::AutoText;
  QString label_text;
};

// Waits, from inside the box's own event loop, for the box to open, reads it and closes it.
void ReadAndCloseNextBox(ShownBox* shown) {
  WhenOpen<QMessageBox>([shown](QMessageBox* box) {
    shown->seen = true;
    shown->box_format = box->textFormat();
    if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      shown->label_format = label->textFormat();
      shown->label_text = label->text();
    }
    box->done(0);
  });
}

}  // namespace

class PlainTextBoxesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { TavrinApplication::Instance()->SetDialogs(nullptr); }  // the real boxes

  void ALogValueInAConversionErrorIsShownAsText() {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("wsjtx.log"));
    tavrin::test::WriteBytes(
        ToPath(log),
        "2020-08-09,<b>x</b>,2020-08-09,10:16:15,N0CALL,FN42,14.074000,FT8,-08,-12,,,\n");
    QtUserDialogs dialogs;
    MainWindow window(dialogs, CodePage("windows-1252"));
    window.OpenLog(log);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    ShownBox shown;
    ReadAndCloseNextBox(&shown);
    // Through the button, whose handler shows the command's failure.
    QTest::mouseClick(&PartOf<QToolButton>(window, "save_button"), Qt::LeftButton);
    QTRY_VERIFY(shown.seen);

    const QString expected = QStringLiteral("'<b>x</b>' is not a valid time.");
    QVERIFY(Qt::mightBeRichText(expected));  // so the check below can fail
    QCOMPARE(shown.box_format, Qt::PlainText);
    QCOMPARE(shown.label_format, Qt::PlainText);
    QCOMPARE(shown.label_text, expected);
  }

  void APathInAFileErrorIsShownAsText() {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("<i>wsjtx</i>.log"));
    QtUserDialogs dialogs;
    MainWindow window(dialogs, CodePage("windows-1252"));

    ShownBox shown;
    ReadAndCloseNextBox(&shown);
    try {
      window.OpenLog(missing);
      QFAIL("a missing log opened");
    } catch (...) {
      TavrinApplication::Instance()->ShowErrorBox(std::current_exception());
    }

    QVERIFY(shown.seen);
    QCOMPARE(shown.label_format, Qt::PlainText);
    QCOMPARE(shown.label_text, QStringLiteral("Cannot open file \"%1\". No such file or directory.")
                                   .arg(QDir::cleanPath(missing)));
  }
};

TAVRIN_UI_TEST(PlainTextBoxesTest)

}  // namespace tavrin::ui::test

#include "PlainTextBoxes_test.moc"
