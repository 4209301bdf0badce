// The real save dialog and question, driven as a user would: choosing a file that exists
// returns it at once, and the window's own question about it answers as the user chooses.
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "QtUserDialogs.h"
#include "TestRegistry.h"
#include "WhenOpen.h"

namespace tavrin::ui::test {
namespace {

// What a question that came up showed.
struct Question {
  bool asked = false;
  QString text;
};

// Accepts the file dialog with its preset name, and closes any question that comes up.
void AcceptAndAnswer(Question* question) {
  WhenOpen<QFileDialog>([question](QFileDialog* dialog) {
    WhenOpen<QMessageBox>([question](QMessageBox* box) {
      question->asked = true;
      question->text = box->text();
      box->reject();
    });
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    if (dialog->isVisible()) dialog->reject();
  });
}

// Asks the question of an existing file and answers it with `act` on the open box.
int AskAndAnswer(const std::function<void(QMessageBox*)>& act) {
  WhenOpen<QMessageBox>(act);
  return QtUserDialogs().AskQuestion(nullptr, ExistingFileQuestion(QStringLiteral("a.adi")));
}

QAbstractButton* ButtonOf(QMessageBox* box, const QString& text) {
  for (QAbstractButton* button : box->buttons()) {
    if (button->text() == text) return button;
  }
  return nullptr;
}

class QtUserDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // The window asks what to do with an existing file, so the dialog itself asks nothing.
  void AnExistingFileIsReturnedWithoutAQuestion() {
    QTemporaryDir folder;
    QFile existing(folder.filePath(QStringLiteral("wsjtx_log.adi")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    Question none;
    AcceptAndAnswer(&none);
    QCOMPARE(QtUserDialogs().RunFileDialog(nullptr, {FileDialogRequest::Kind::kSave,
                                                     {QStringLiteral("All files (*)")},
                                                     folder.path(),
                                                     QStringLiteral("wsjtx_log.adi")}),
             std::optional(existing.fileName()));
    QVERIFY(!none.asked);
  }

  void ANewNameIsNotAskedAbout() {
    QTemporaryDir folder;
    Question none;
    AcceptAndAnswer(&none);
    const std::optional<QString> chosen =
        QtUserDialogs().RunFileDialog(nullptr, {FileDialogRequest::Kind::kSave,
                                                {QStringLiteral("All files (*)")},
                                                folder.path(),
                                                QStringLiteral("wsjtx_log.adi")});
    QCOMPARE(chosen, std::optional(folder.filePath(QStringLiteral("wsjtx_log.adi"))));
    QVERIFY(!none.asked);
  }
};

TAVRIN_UI_TEST(QtUserDialogsTest)

// A class of its own: a file dialog's watch for a question that never came would answer it.
class ExistingFileQuestionTest : public QObject {
  Q_OBJECT

 private slots:
  void TheQuestionGivesTheAnswerChosenAndCancelsOnEnterAndEscape() {
    const QStringList answers = ExistingFileQuestion(QString()).answers;
    for (int i = 0; i < answers.size(); ++i) {
      QCOMPARE(AskAndAnswer([&](QMessageBox* box) { ButtonOf(box, answers[i])->click(); }), i);
    }
    const int cancel = static_cast<int>(ExistingFileAnswer::kCancel);
    QString text;
    QCOMPARE(AskAndAnswer([&](QMessageBox* box) {
               text = box->text();
               QTest::keyClick(box, Qt::Key_Return);
             }),
             cancel);
    QCOMPARE(text, QStringLiteral("a.adi already exists. Add to it the QSOs it lacks, keeping all "
                                  "it holds, or replace it?"));
    QCOMPARE(AskAndAnswer([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }), cancel);
  }
};

TAVRIN_UI_TEST(ExistingFileQuestionTest)

}  // namespace
}  // namespace tavrin::ui::test

#include "QtUserDialogs_test.moc"
