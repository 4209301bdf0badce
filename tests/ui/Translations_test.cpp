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

QString WithoutAccessKey(QString text) { return text.remove(QLatin1Char('&')); }

// What the save dialog and the question before a file is replaced showed.
struct SaveDialogTexts {
  QString look_in;
  QString cancel;
  QString yes;
  QString no;
};

// Saves over an existing file in the real dialog, answers "No" to the question and cancels.
SaveDialogTexts ReplaceAndRefuse() {
  QTemporaryDir folder;
  QFile existing(folder.filePath(QStringLiteral("wsjtx_log.adi")));
  existing.open(QIODevice::WriteOnly);
  existing.close();
  SaveDialogTexts texts;
  WhenOpen<QFileDialog>([&texts](QFileDialog* dialog) {
    texts.look_in = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"))->text();
    texts.cancel = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text();
    WhenOpen<QMessageBox>([&texts](QMessageBox* box) {
      texts.yes = WithoutAccessKey(box->button(QMessageBox::Yes)->text());
      texts.no = WithoutAccessKey(box->button(QMessageBox::No)->text());
      box->button(QMessageBox::No)->click();
    });
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    dialog->reject();
  });
  QtUserDialogs().RunFileDialog(nullptr, {FileDialogRequest::Kind::Save,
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
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");
    QTest::newRow("German") << "de_DE"
                            << "Suchen in:"
                            << "Abbrechen"
                            << "Ja"
                            << "Nein";
    QTest::newRow("Finnish") << "fi_FI"
                             << "Lähde:"
                             << "Peru"
                             << "Kyllä"
                             << "Ei";
    QTest::newRow("Russian") << "ru_RU"
                             << "Перейти к:"
                             << "Отмена"
                             << "Да"
                             << "Нет";
    QTest::newRow("English") << "en_GB"
                             << "Look in:"
                             << "Cancel"
                             << "Yes"
                             << "No";
  }
  void QtsDialogsSpeakTheDesktopsLanguage() {
    QFETCH(QString, locale);
    const std::unique_ptr<QTranslator> translator = InstallQtTranslations(QLocale(locale));
    if (!locale.startsWith(QStringLiteral("en"))) {
      QVERIFY2(translator != nullptr, "Qt's translations are missing: qt6-translations-l10n");
    }
    const SaveDialogTexts texts = ReplaceAndRefuse();
    QTEST(texts.look_in, "look_in");
    QTEST(texts.cancel, "cancel");
    QTEST(texts.yes, "yes");
    QTEST(texts.no, "no");
  }

  void TheTranslationsGoWithTheirTranslator() {
    InstallQtTranslations(QLocale(QStringLiteral("de_DE")));
    QCOMPARE(ReplaceAndRefuse().no, QStringLiteral("No"));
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
    QVERIFY(translator != nullptr);
    QCOMPARE(
        ShownBox(NothingToConvertBox()),
        QStringList({"Warning", QString::fromStdString(tavrin::test::kNothingToConvert), "OK"}));
    QCOMPARE(ShownBox(StyleMissingBox(QStringLiteral("Lavender Classico"))),
             QStringList({"Error", "Style 'Lavender Classico' not found", "&Close"}));
    QCOMPARE(ShownBox(ErrorBox(QStringLiteral("Tavrin"), QStringLiteral("Stream write error"))),
             QStringList({"Tavrin", "Stream write error", "OK"}));

    QtUserDialogs dialogs;
    MainWindow window(dialogs, CodePage::System());
    QCOMPARE(window.windowTitle(), QStringLiteral("Tavrin"));
    QCOMPARE(PartOf<QToolButton>(window, "btnOpen").text(), QStringLiteral("Open wsjtx log"));
    QCOMPARE(PartOf<QToolButton>(window, "btnSave").text(), QStringLiteral("Save wsjtx_log.adi"));
    QStringList filters;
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
