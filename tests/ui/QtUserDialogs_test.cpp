// The real save dialog, driven as a user would: choosing a file that exists asks first.
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "QtUserDialogs.h"
#include "TestRegistry.h"
#include "WhenOpen.h"

namespace tavrin::ui::test {
namespace {

// What the question about replacing a file showed.
struct Question {
  bool asked = false;
  QString text;
  bool no_by_default = false;
};

// Accepts the file dialog with its preset name and answers the question that may follow.
void AcceptAndAnswer(QMessageBox::StandardButton answer, Question* question) {
  WhenOpen<QFileDialog>([answer, question](QFileDialog* dialog) {
    WhenOpen<QMessageBox>([answer, question](QMessageBox* box) {
      question->asked = true;
      question->text = box->text();
      question->no_by_default = box->defaultButton() == box->button(QMessageBox::No);
      box->button(answer)->click();
    });
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    // Still open after a "No": the user goes on choosing, here cancels.
    if (dialog->isVisible()) dialog->reject();
  });
}

class QtUserDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void ReplacingAFileIsAskedAboutNoByDefault() {
    QTemporaryDir folder;
    QFile existing(folder.filePath(QStringLiteral("wsjtx_log.adi")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    const FileDialogRequest request{FileDialogRequest::Kind::Save,
                                    {QStringLiteral("All files (*)")},
                                    folder.path(),
                                    QStringLiteral("wsjtx_log.adi")};
    QtUserDialogs dialogs;

    Question refused;
    AcceptAndAnswer(QMessageBox::No, &refused);
    QCOMPARE(dialogs.RunFileDialog(nullptr, request), std::nullopt);
    QVERIFY(refused.asked);
    QVERIFY(refused.text.startsWith(QStringLiteral("wsjtx_log.adi already exists.")));
    QVERIFY(refused.no_by_default);

    Question agreed;
    AcceptAndAnswer(QMessageBox::Yes, &agreed);
    QCOMPARE(dialogs.RunFileDialog(nullptr, request), std::optional(existing.fileName()));
    QVERIFY(agreed.asked);
  }

  void ANewNameIsNotAskedAbout() {
    QTemporaryDir folder;
    Question none;
    AcceptAndAnswer(QMessageBox::No, &none);
    const std::optional<QString> chosen =
        QtUserDialogs().RunFileDialog(nullptr, {FileDialogRequest::Kind::Save,
                                                {QStringLiteral("All files (*)")},
                                                folder.path(),
                                                QStringLiteral("wsjtx_log.adi")});
    QCOMPARE(chosen, std::optional(folder.filePath(QStringLiteral("wsjtx_log.adi"))));
    QVERIFY(!none.asked);
  }
};

TAVRIN_UI_TEST(QtUserDialogsTest)

}  // namespace
}  // namespace tavrin::ui::test

#include "QtUserDialogs_test.moc"
