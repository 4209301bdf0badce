// Save over an ADIF file that exists: the window asks whether to add the QSOs it lacks, to
// replace it or to leave it, and leaving it is the default.
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

#include "FakeUserDialogs.h"
#include "MainWindow.h"
#include "QtText.h"
#include "TestRegistry.h"
#include "support/AdiReader.h"
#include "support/MessageOf.h"
#include "support/TempDir.h"
#include "text/CodePage.h"

namespace tavrin::ui::test {
namespace {

// One line of the log. The same date and time serve as both start and end of the QSO, and the line
// ends in CR LF.
std::string Qso(const std::string& call, const std::string& time) {
  return "2026-11-28," + time + ",2026-11-28," + time + "," + call +
         ",JO62,14.074812,FT8,-12,-08,25,,\r\n";
}

// WSJT-X's own file: K1ABC with the station's fields, which the log lacks, and a QSO that only
// the file holds.
const std::string kLog = Qso("N0CALL", "17:00:00") + Qso("K1ABC", "17:02:15") +
                         Qso("G4DEF", "17:05:00") + Qso("EA3QRP", "17:09:30");
const std::string kAdif =
    "WSJT-X ADIF Export<eoh>\n"
    "<call:5>K1ABC <mode:3>FT8 <qso_date:8>20261128 <time_on:6>170215 <band:3>20m "
    "<station_callsign:5>DF7CB <eor>\n"
    "<call:5>W1XYZ <mode:3>FT8 <qso_date:8>20261127 <time_on:6>120000 <band:3>40m <eor>\n";

}  // namespace

class SaveOverAdifTest : public QObject {
  Q_OBJECT

 private slots:
  // Each test gets a fresh window, folder and pair of files. The dialogs come first because the
  // window is given a reference to them.
  void init() {
    dialogs_ = std::make_unique<FakeUserDialogs>();
    form_ = std::make_unique<MainWindow>(*dialogs_, CodePage("utf-8"));
    temp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(temp_->isValid());
    const QString log = temp_->filePath(QStringLiteral("wsjtx.log"));
    adif_ = temp_->filePath(QStringLiteral("wsjtx_log.adi"));
    tavrin::test::WriteBytes(ToPath(log), kLog);
    tavrin::test::WriteBytes(ToPath(adif_), kAdif);
    form_->OpenLog(log);
    // The path the save dialog will return. Each test adds its own reply to the question that
    // follows.
    dialogs_->answers = {adif_};
  }

  // The window goes before the dialogs it refers to.
  void cleanup() {
    form_.reset();
    dialogs_.reset();
    temp_.reset();
  }

  void TheDefaultAnswerLeavesTheFileAsItWas() {
    form_->Save();  // no reply: Enter or Escape
    QCOMPARE(dialogs_->questions.size(), std::size_t{1});
    QCOMPARE(dialogs_->questions[0], ExistingFileQuestion(QStringLiteral("wsjtx_log.adi")));
    // Compared byte for byte, so even rewriting the same records in another layout would fail.
    QCOMPARE(tavrin::test::ReadBytes(ToPath(adif_)), kAdif);
    QVERIFY(dialogs_->messages.empty());
  }

  void AddingKeepsEveryRecordAndAddsWhatTheFileLacks() {
    dialogs_->replies = {static_cast<int>(ExistingFileAnswer::kAddMissing)};
    form_->Save();
    const std::optional<std::vector<tavrin::test::AdiRecord>> records =
        tavrin::test::ReadAdi(Utf8ToUtf16(tavrin::test::ReadBytes(ToPath(adif_))));
    QVERIFY(records.has_value());
    QStringList calls;
    for (const auto& record : *records) calls << ToQString(record.at("call"));
    // The file's own two records stay first, then come the log's missing QSOs in log order. K1ABC
    // is in both and appears once: 2 + 3 = 5 records.
    QCOMPARE(calls, QStringList({"K1ABC", "W1XYZ", "N0CALL", "G4DEF", "EA3QRP"}));
    // The log has no such field, so this shows that K1ABC is still the file's record and was not
    // replaced by one made from the log.
    QCOMPARE((*records)[0].at("station_callsign"), u"DF7CB");
    QCOMPARE(dialogs_->messages.size(), std::size_t{1});
    QCOMPARE(dialogs_->messages[0].text,
             QStringLiteral("Added 3 QSOs to wsjtx_log.adi, after its 2 records."));
    QCOMPARE(dialogs_->shown_while_busy, 0);

    // Saved again, nothing is lacking: the file stays as it is.
    const std::string merged = tavrin::test::ReadBytes(ToPath(adif_));
    // The same path and reply again, but now the file holds all four of the log's QSOs, so there
    // is nothing to add.
    dialogs_->answers = {adif_};
    dialogs_->replies = {static_cast<int>(ExistingFileAnswer::kAddMissing)};
    form_->Save();
    QCOMPARE(tavrin::test::ReadBytes(ToPath(adif_)), merged);
    QCOMPARE(dialogs_->messages.back().text,
             QStringLiteral("wsjtx_log.adi already holds every QSO; it was left as it was."));
  }

  void ReplacingWritesTheTableAlone() {
    dialogs_->replies = {static_cast<int>(ExistingFileAnswer::kReplace)};
    form_->Save();
    const std::optional<std::vector<tavrin::test::AdiRecord>> records =
        tavrin::test::ReadAdi(Utf8ToUtf16(tavrin::test::ReadBytes(ToPath(adif_))));
    QVERIFY(records.has_value());
    // The log's four QSOs and nothing else: W1XYZ, which only the file held, is gone.
    QCOMPARE(records->size(), std::size_t{4});
    QVERIFY(!records->front().contains("station_callsign"));
    // Unlike adding, replacing reports nothing afterwards.
    QVERIFY(dialogs_->messages.empty());
  }

  void AddingToAFileThatIsNoAdifFailsAndLeavesIt() {
    // The file to be added to now holds log lines instead of ADIF records.
    tavrin::test::WriteBytes(ToPath(adif_), kLog);
    dialogs_->replies = {static_cast<int>(ExistingFileAnswer::kAddMissing)};
    const std::string message = tavrin::test::MessageOf([&] { form_->Save(); });
    // Only the start is compared, since the rest quotes a path in a temporary folder.
    QVERIFY2(message.starts_with("No ADIF record in \""), message.c_str());
    QCOMPARE(tavrin::test::ReadBytes(ToPath(adif_)), kLog);
  }

 private:
  std::unique_ptr<FakeUserDialogs> dialogs_;
  std::unique_ptr<MainWindow> form_;
  std::unique_ptr<QTemporaryDir> temp_;
  // Path of the existing ADIF file inside temp_; the file is gone once temp_ is reset.
  QString adif_;
};

TAVRIN_UI_TEST(SaveOverAdifTest)

}  // namespace tavrin::ui::test

#include "SaveOverAdif_test.moc"
