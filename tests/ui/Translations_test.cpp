// Qt's own dialogs speak the desktop's language, as a system dialog would; Tavrin's own texts
// stay as written in every language.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

#include "MainWindow.h"
#include "QtTranslations.h"
#include "QtUserDialogs.h"
#include "TestRegistry.h"
#include "WhenOpen.h"
#include "WindowParts.h"
#include "support/Messages.h"
#include "text/CodePage.h"

namespace tavrin::ui::test {
namespace {

// What the save dialog showed.
struct SaveDialogTexts {
  // Read from the label Qt names "lookInLabel", which is part of its own widget dialog.
  QString look_in;
  QString cancel;
};

// Shows the real save dialog and cancels it.
SaveDialogTexts ShowAndCancel() {
  QTemporaryDir folder;
  SaveDialogTexts texts;
  // Must be set up before RunFileDialog, which returns only when the dialog has closed. The texts
  // are filled in meanwhile, through the reference.
  WhenOpen<QFileDialog>([&texts](QFileDialog* dialog) {
    texts.look_in = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"))->text();
    texts.cancel = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text();
    dialog->reject();
  });
  QtUserDialogs().RunFileDialog(nullptr, {FileDialogRequest::Kind::kSave,
                                          {QStringLiteral("All files (*)")},
                                          folder.path(),
                                          QStringLiteral("wsjtx_log.adi")});
  return texts;
}

// What a box showed: caption, text and the texts of its buttons.
QStringList ShownBox(const MessageBoxRequest& request) {
  QStringList shown;
  WhenOpen<QMessageBox>([&shown](QMessageBox* box) {
    shown << box->windowTitle() << box->text();
    for (QAbstractButton* button : box->buttons()) shown << button->text();
    // Closes the box so that ShowMessage can return; the box must have at least one button.
    box->buttons().first()->click();
  });
  QtUserDialogs().ShowMessage(nullptr, request);
  return shown;
}

class TranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  void QtsDialogsSpeakTheDesktopsLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("look_in");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("German") << "de_DE"
                            << "Suchen in:"
                            << "Abbrechen";
    QTest::newRow("Finnish") << "fi_FI"
                             << "Lähde:"
                             << "Peru";
    QTest::newRow("Russian") << "ru_RU"
                             << "Перейти к:"
                             << "Отмена";
    // The texts built into Qt, which need no translation.
    QTest::newRow("English") << "en_GB"
                             << "Look in:"
                             << "Cancel";
  }
  void QtsDialogsSpeakTheDesktopsLanguage() {
    QFETCH(QString, locale);
    // Kept in a variable until the end of the test, since the translation lasts only as long as
    // the translator.
    const std::unique_ptr<QTranslator> translator = InstallQtTranslations(QLocale(locale));
    // English may come without a translator, as Qt's source texts are English. For the others a
    // null one means the translation files are not installed, and the message says so.
    if (!locale.startsWith(QStringLiteral("en"))) {
      QVERIFY2(translator != nullptr, "Qt's translations are missing: qt6-translations-l10n");
    }
    const SaveDialogTexts texts = ShowAndCancel();
    // QTEST compares with the current row's value in the named column, so those columns need no
    // QFETCH.
    QTEST(texts.look_in, "look_in");
    QTEST(texts.cancel, "cancel");
  }

  void TheTranslationsGoWithTheirTranslator() {
    // The returned translator is dropped at once, and a destroyed QTranslator removes itself from
    // the application. The dialog therefore says "Cancel" again, not "Abbrechen". As the test
    // classes share one application object, a translator left behind would change the texts seen
    // by later tests.
    InstallQtTranslations(QLocale(QStringLiteral("de_DE")));
    QCOMPARE(ShowAndCancel().cancel, QStringLiteral("Cancel"));
  }

  // Spanish is among the languages whose translation of Qt's "OK" differs.
  void TavrinsOwnTextsStayAsWritten_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("German") << "de_DE";
    QTest::newRow("Spanish") << "es_ES";
  }
  void TavrinsOwnTextsStayAsWritten() {
    QFETCH(QString, locale);
    const std::unique_ptr<QTranslator> translator = InstallQtTranslations(QLocale(locale));
    // Without a translator the texts below would stay English anyway and the test would prove
    // nothing.
    QVERIFY(translator != nullptr);
    QCOMPARE(
        ShownBox(NothingToConvertBox()),
        QStringList({"Warning", QString::fromStdString(tavrin::test::kNothingToConvert), "OK"}));
    // The ampersand marks the button's shortcut key and is part of the text read back.
    QCOMPARE(ShownBox(StyleMissingBox(QStringLiteral("Lavender Classico"))),
             QStringList({"Error", "Style 'Lavender Classico' not found", "&Close"}));
    QCOMPARE(ShownBox(ErrorBox(QStringLiteral("Tavrin"), QStringLiteral("Stream write error"))),
             QStringList({"Tavrin", "Stream write error", "OK"}));
    QStringList asked;
    WhenOpen<QMessageBox>([&asked](QMessageBox* box) {
      for (QAbstractButton* button : box->buttons()) asked << button->text();
      box->reject();
    });
    QtUserDialogs().AskQuestion(nullptr, ExistingFileQuestion(QStringLiteral("a.adi")));
    // The order of buttons in a box depends on the platform's style, so they are sorted first. "&"
    // sorts before letters, which puts "Cancel" last.
    asked.sort();
    QCOMPARE(asked, QStringList({"&Add missing QSOs", "&Replace", "Cancel"}));

    QtUserDialogs dialogs;
    // Built while the translator is installed, so that a window text passed through Qt's
    // translations would show up here.
    MainWindow window(dialogs, CodePage::System());
    QCOMPARE(window.windowTitle(), QStringLiteral("Tavrin"));
    QCOMPARE(PartOf<QToolButton>(window, "open_button").text(), QStringLiteral("Open wsjtx log"));
    QCOMPARE(PartOf<QToolButton>(window, "save_button").text(),
             QStringLiteral("Save wsjtx_log.adi"));
    QStringList filters;
    // The filters are read from the open dialog's type list, as the user would see them, and not
    // from the request. Rejecting the dialog lets Open() return without a log.
    WhenOpen<QFileDialog>([&filters](QFileDialog* dialog) {
      const auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      for (int i = 0; i < types->count(); ++i) filters << types->itemText(i);
      dialog->reject();
    });
    window.Open();
    QCOMPARE(filters, QStringList({"wsjtx.log (wsjtx.log)", "All files (*)"}));
  }
};

TAVRIN_UI_TEST(TranslationsTest)

}  // namespace
}  // namespace tavrin::ui::test

#include "Translations_test.moc"
