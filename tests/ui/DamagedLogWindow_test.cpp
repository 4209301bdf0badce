// The window with a log that a crash damaged, and with the log as the target of Save.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "FakeUserDialogs.h"
#include "MainWindow.h"
#include "QsoTableModel.h"
#include "QtText.h"
#include "TestRegistry.h"
#include "support/MessageOf.h"
#include "support/TempDir.h"

namespace tavrin::ui::test {
namespace {

std::string Qso(const std::string& call) {
  return "2026-11-28,17:02:15,2026-11-28,17:03:45," + call + ",JO62,14.074812,FT8,-12,-08,25,,\r\n";
}

}  // namespace

class DamagedLogWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dialogs_ = std::make_unique<FakeUserDialogs>();
    form_ = std::make_unique<MainWindow>(*dialogs_, CodePage("windows-1252"));
    temp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(temp_->isValid());
    log_ = temp_->filePath(QStringLiteral("wsjtx.log"));
  }

  void cleanup() {
    form_.reset();
    dialogs_.reset();
    temp_.reset();
  }

  // Every QSO after the NULs that a crash left is in the grid, and a box says where they were.
  void OpenShowsEveryQsoAndSaysWhichLinesHeldNuls() {
    tavrin::test::WriteBytes(ToPath(log_), Qso("DL1XYZ") + Qso("EA3QRP") + std::string(4096, '\0') +
                                               Qso("K1ABC") + Qso("G4DEF"));
    dialogs_->answers = {log_};
    form_->btnOpenClick();

    QCOMPARE(form_->Model().rowCount(), 4);
    QCOMPARE(form_->Model().index(2, 4).data().toString(), QStringLiteral("K1ABC"));
    QCOMPARE(dialogs_->messages.size(), std::size_t{1});
    const MessageBoxRequest& box = dialogs_->messages[0];
    QCOMPARE(box.icon, MessageBoxRequest::Icon::Warning);
    QCOMPARE(box.caption, QStringLiteral("Warning"));
    QCOMPARE(box.text, QStringLiteral("wsjtx.log: 1 line holds NUL bytes (line 3), which were left "
                                      "out; a crash while the log was written leaves them."));
    QCOMPARE(dialogs_->shown_while_busy, 0);
  }

  // Where replacement characters stand for bytes the code page does not map, the box names
  // those lines too, a note a line.
  void OpenSaysWhereReplacementCharactersStand() {
    FakeUserDialogs dialogs;
    MainWindow form(dialogs, CodePage("US-ASCII"));
    tavrin::test::WriteBytes(ToPath(log_),
                             Qso("DL1XYZ") + Qso("EA3QRP\xC4") + std::string(2, '\0'));
    dialogs.answers = {log_};
    form.btnOpenClick();

    QCOMPARE(form.Model().rowCount(), 2);
    QCOMPARE(form.Model().index(1, 4).data().toString(), QStringLiteral("EA3QRP\uFFFD"));
    QCOMPARE(dialogs.messages.size(), std::size_t{1});
    QCOMPARE(dialogs.messages[0].text.split(u'\n'),
             QStringList({"wsjtx.log: 1 line holds bytes that US-ASCII does not map (line 2); "
                          "read as replacement characters.",
                          "wsjtx.log: 1 line holds NUL bytes (line 3), which were left out; a "
                          "crash while the log was written leaves them.",
                          "wsjtx.log: 1 QSO holds values that logbooks may refuse (line 2)"}));
  }

  // Every note the converter gives about a log, the window gives at Open, in one box, a kind a
  // line with the first lines of each; Save adds no box of its own.
  void OpenSaysInOneBoxWhatTheConverterSays() {
    const std::string qso = "2026-11-28,17:02:15,2026-11-28,17:03:45,";
    tavrin::test::WriteBytes(
        ToPath(log_),
        // A UTF-8 log, which holds what windows-1252 lacks.
        "\xEF\xBB\xBF" + Qso("DL1XYZ") + std::string(16, '\0') + "\r\n" +       // line 2: NULs
            qso + "EA3QRP,JN11,14.074,FT8,-12,-08,25,tnx, 73,Pep\r\n" +         // 3: a comma
            qso + "K1ABC,FN42,14.074,FT8,-12,-08,10W,,\r\n" +                   // 4: watts
            qso + "G4DEF,IO91,1e3,FT8,-12,-08,QRP,,\r\n" +                      // 5: refused
            qso + "OK1AB,JO70,14.074,FT8,-12,-08,25,,Ji\xC5\x99\xC3\xAD\r\n" +  // 6: letters
            qso + "SP1X");                                                      // 7: cut short
    dialogs_->answers = {log_};
    form_->btnOpenClick();

    QCOMPARE(form_->Model().rowCount(), 5);
    QCOMPARE(form_->Model().index(1, 11).data().toString(), QStringLiteral("tnx, 73"));
    QCOMPARE(dialogs_->messages.size(), std::size_t{1});
    QCOMPARE(dialogs_->messages[0].text.split(u'\n'),
             QStringList({
                 "wsjtx.log: 1 line holds NUL bytes (line 2), which were left out; a crash while "
                 "the log was written leaves them.",
                 "wsjtx.log: line 7 is cut short and left out; a log being written or a crash "
                 "leaves it.",
                 "wsjtx.log: 1 QSO has more fields than WSJT-X writes (line 3); a comma typed in "
                 "a comment, name or power adds one, so COMMENT holds every field between TX_PWR "
                 "and NAME, commas included.",
                 "wsjtx.log: 1 QSO gives the power with a unit (line 4); written in watts, as "
                 "ADIF wants.",
                 "wsjtx.log: 1 QSO holds values that logbooks may refuse (line 5)",
                 "wsjtx.log: 1 QSO holds characters the code page lacks, written as their "
                 "nearest letters (line 6)",
             }));

    const QString output = temp_->filePath(QStringLiteral("wsjtx_log.adi"));
    dialogs_->answers = {output};
    form_->btnSaveClick();
    QCOMPARE(dialogs_->messages.size(), std::size_t{1});
    const std::string adif = tavrin::test::ReadBytes(ToPath(output));
    QVERIFY(adif.find("<comment:7>tnx, 73<name:3>Pep") != std::string::npos);
    QVERIFY(adif.find("<tx_pwr:2>10<eor>") != std::string::npos);
    QVERIFY(adif.find("<name:4>Jir\xED<eor>") != std::string::npos);
  }

  // Save never writes the ADIF file over the log it was read from, whatever name leads there;
  // the error box says why, and another file is still written.
  void SaveRefusesTheOpenLogByAnyName() {
    const std::string bytes = Qso("DL1XYZ") + Qso("EA3QRP") + Qso("K1ABC");
    tavrin::test::WriteBytes(ToPath(log_), bytes);
    const QString link = temp_->filePath(QStringLiteral("link.log"));
    const QString hard = temp_->filePath(QStringLiteral("hard.log"));
    std::filesystem::create_symlink(ToPath(log_), ToPath(link));
    std::filesystem::create_hard_link(ToPath(log_), ToPath(hard));
    dialogs_->answers = {log_};
    form_->btnOpenClick();

    for (const QString& target : {log_, link, hard}) {
      dialogs_->answers = {target};
      const QString message =
          QString::fromStdString(tavrin::test::MessageOf([&] { form_->btnSaveClick(); }));
      QCOMPARE(message, "Cannot create file \"" + target +
                            "\". It is the log being converted, which the ADIF file would "
                            "overwrite");
      QCOMPARE(tavrin::test::ReadBytes(ToPath(log_)), bytes);
    }
    QCOMPARE(QDir(temp_->path()).entryList(QDir::Files | QDir::System),
             QStringList({"hard.log", "link.log", "wsjtx.log"}));

    const QString other = temp_->filePath(QStringLiteral("wsjtx_log.adi"));
    dialogs_->answers = {other};
    form_->btnSaveClick();
    QVERIFY(tavrin::test::ReadBytes(ToPath(other)).starts_with("WSJT-X ADIF Export\r\n"));
  }

 private:
  std::unique_ptr<FakeUserDialogs> dialogs_;
  std::unique_ptr<MainWindow> form_;
  std::unique_ptr<QTemporaryDir> temp_;
  QString log_;
};

TAVRIN_UI_TEST(DamagedLogWindowTest)

}  // namespace tavrin::ui::test

#include "DamagedLogWindow_test.moc"
