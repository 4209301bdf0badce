// The window with a log that a crash damaged, with the log as the target of Save, and with
// what a hostile user opens, drops or saves into.
#include <sys/stat.h>

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <string>

#include "DropFiles.h"
#include "FakeUserDialogs.h"
#include "MainWindow.h"
#include "QsoTableModel.h"
#include "QtText.h"
#include "TavrinApplication.h"
#include "TestRegistry.h"
#include "UserDialogs.h"
#include "read/LogLayout.h"
#include "support/MessageOf.h"
#include "support/SampleLog.h"
#include "support/SmallTmpfs.h"
#include "support/TempDir.h"
#include "write/Spool.h"

namespace tavrin::ui::test {
namespace {

std::string Qso(const std::string& call) {
  return "2026-11-28,17:02:15,2026-11-28,17:03:45," + call + ",JO62,14.074812,FT8,-12,-08,25,,\r\n";
}

const std::string kNulNote =
    ": 1 line holds NUL bytes (line 1), which were left out; a crash while the log was written "
    "leaves them.";

// The texts of the boxes shown.
QStringList Texts(const FakeUserDialogs& dialogs) {
  QStringList texts;
  for (const MessageBoxRequest& box : dialogs.messages) texts << box.text;
  return texts;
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
    form_->Open();

    QCOMPARE(form_->Model().rowCount(), 4);
    QCOMPARE(form_->Model().index(2, kCallsign).data().toString(), QStringLiteral("K1ABC"));
    QCOMPARE(dialogs_->messages.size(), std::size_t{1});
    const MessageBoxRequest& box = dialogs_->messages[0];
    QCOMPARE(box.icon, MessageBoxRequest::Icon::kWarning);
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
    form.Open();

    QCOMPARE(form.Model().rowCount(), 2);
    QCOMPARE(form.Model().index(1, kCallsign).data().toString(), QStringLiteral("EA3QRP\uFFFD"));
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
    form_->Open();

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
    form_->Save();
    QCOMPARE(dialogs_->messages.size(), std::size_t{1});
    const std::string adif = tavrin::test::ReadBytes(ToPath(output));
    QVERIFY(adif.find("<comment:7>tnx, 73<name:3>Pep") != std::string::npos);
    QVERIFY(adif.find("<tx_pwr:2>10<eor>") != std::string::npos);
    QVERIFY(adif.find("<name:4>Jir\xED<eor>") != std::string::npos);
  }

  // Whatever a file is, opening it ends at once with a box that says why, the log's NUL note
  // first, and the window goes on: the next log opens.
  void HostileFilesSayWhyAndTheWindowGoesOn() {
    const GuardDialogs guard(*dialogs_);
    const QString fifo = temp_->filePath(QStringLiteral("pipe.log"));
    QCOMPARE(::mkfifo(ToPath(fifo).c_str(), 0600), 0);
    const QString empty = temp_->filePath(QStringLiteral("empty.log"));
    tavrin::test::WriteBytes(ToPath(empty), "");
    const QString blank = temp_->filePath(QStringLiteral("blank.log"));
    tavrin::test::WriteBytes(ToPath(blank), "\r\n  \r\n\t\n");
    const QString nuls = temp_->filePath(QStringLiteral("nuls.log"));
    tavrin::test::WriteBytes(ToPath(nuls), std::string(100000, '\0'));
    tavrin::test::WriteBytes(ToPath(log_), Qso("DL1XYZ") + Qso("EA3QRP"));
    const struct {
      const char* what;
      QString file;
      QStringList boxes;
    } cases[] = {
        {"a named pipe",
         fifo,
         {"Cannot open file \"" + fifo +
          "\". It is a named pipe, not a file; tavrin-convert reads it."}},
        {"a device",
         QStringLiteral("/dev/zero"),
         {"Cannot open file \"/dev/zero\". It is a device, not a file; tavrin-convert reads it."}},
        {"an empty file",
         empty,
         {"List index out of bounds (0). The log \"" + empty + "\" has no lines."}},
        {"blank lines",
         blank,
         {"List index out of bounds (0). The log \"" + blank + "\" holds blank lines only."}},
        {"NULs alone",
         nuls,
         {QStringLiteral("nuls.log") + QString::fromStdString(kNulNote),
          "List index out of bounds (0). The log \"" + nuls + "\" holds NUL bytes only."}},
    };
    for (const auto& c : cases) {
      dialogs_->messages.clear();
      form_->OpenLogLater(c.file);
      QTRY_COMPARE(Texts(*dialogs_).size(), c.boxes.size());
      QCOMPARE(Texts(*dialogs_), c.boxes);
      QCOMPARE(dialogs_->messages.back().caption, TavrinApplication::Instance()->Title());

      dialogs_->messages.clear();
      dialogs_->answers = {log_};
      form_->Open();
      QCOMPARE(form_->Model().rowCount(), 2);
      QVERIFY2(dialogs_->messages.empty(), c.what);
    }
  }

  // A name is bytes: one that is not UTF-8 opens from the command line and from a drop, and a
  // box shows it as the converter prints it, in the locale's code page. Of several files
  // dropped, the first opens and a box names the others.
  void NamesAreBytesAndSeveralDropsSayWhichWereNotOpened() {
    const GuardDialogs guard(*dialogs_);
    const QByteArray locale = qgetenv("LC_ALL");
    qputenv("LC_ALL", "C.UTF-8");
    // Qt can neither list nor remove such a name: a folder of the test's own holds it.
    const tavrin::test::TempDir folder;
    const std::filesystem::path koi8 = folder / "\xF7\xC1\xCE\xD1.log";  // "Ваня" in KOI8-R
    tavrin::test::WriteBytes(koi8, Qso("DL1XYZ") + Qso("EA3QRP") + Qso("K1ABC"));
    const std::filesystem::path other = folder / "wsjtx.log";
    tavrin::test::WriteBytes(other, Qso("G4DEF"));
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));

    form_->OpenLogLater(FromPath(koi8));
    QTRY_COMPARE(form_->Model().rowCount(), 3);
    QVERIFY(DropUrls(*form_, {FileUrl(other)}));
    QTRY_COMPARE(form_->Model().rowCount(), 1);
    QVERIFY(DropUrls(*form_, {FileUrl(koi8)}));
    QTRY_COMPARE(form_->Model().rowCount(), 3);
    // Qt's dialog reads the name as UTF-8, with U+FFFD for each byte that is not.
    dialogs_->answers = {FromPath(folder.path()) + QStringLiteral("/\uFFFD\uFFFD\uFFFD\uFFFD.log")};
    form_->OpenLogLater(FromPath(other));
    QTRY_COMPARE(form_->Model().rowCount(), 1);
    form_->Open();
    QCOMPARE(form_->Model().rowCount(), 3);
    QVERIFY(dialogs_->messages.empty());

    QVERIFY(DropUrls(*form_, {FileUrl(other), FileUrl(koi8), FileUrl(folder / "more.log")}));
    QTRY_COMPARE(dialogs_->messages.size(), std::size_t{1});
    QCOMPARE(form_->Model().rowCount(), 1);
    const QString shown_folder = FromPath(folder.path());
    QCOMPARE(dialogs_->messages[0].text, "One log is open at a time; these were not opened:\n" +
                                             shown_folder + "/\uFFFD\uFFFD\uFFFD\uFFFD.log\n" +
                                             shown_folder + "/more.log");

    qputenv("LC_ALL", "ru_RU.KOI8-R");
    dialogs_->messages.clear();
    form_->OpenLogLater(FromPath(folder / "\xF7\xC1.log"));
    QTRY_COMPARE(dialogs_->messages.size(), std::size_t{1});
    qputenv("LC_ALL", locale);
    QCOMPARE(dialogs_->messages[0].text,
             "Cannot open file \"" + shown_folder +
                 QStringLiteral("/Ва.log\". No such file or directory."));
  }

  // A full temporary folder does not stop a Save that the chosen disk holds; a full disk says
  // so, with the file, and keeps the old file.
  void AFullTemporaryFolderOrDiskSaysWhy() {
    const QString spool_folder = temp_->filePath(QStringLiteral("tmp"));
    const QString disk = temp_->filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(spool_folder) && QDir().mkpath(disk));
    tavrin::test::SmallTmpfs full_tmp(ToPath(spool_folder), "size=64k");
    tavrin::test::SmallTmpfs small_disk(ToPath(disk), "size=512k");
    if (!full_tmp.mounted() || !small_disk.mounted()) QSKIP("no tmpfs can be mounted here");
    tavrin::test::WriteBytes(ToPath(spool_folder) / "filler", std::string(64 * 1024, 'x'));
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", spool_folder.toUtf8());

    tavrin::test::WriteBytes(ToPath(log_), tavrin::test::SampleLog(10000));  // 2 MB of ADIF
    dialogs_->answers = {log_};
    form_->Open();
    const QString saved = temp_->filePath(QStringLiteral("wsjtx_log.adi"));
    dialogs_->answers = {saved};
    form_->Save();
    const std::string adif = tavrin::test::ReadBytes(ToPath(saved));
    QVERIFY(adif.size() > Spool::kMemoryLimit);
    QVERIFY(adif.ends_with("<eor>\r\n"));

    const QString full = disk + QStringLiteral("/wsjtx_log.adi");
    tavrin::test::WriteBytes(ToPath(full), "old");
    dialogs_->answers = {full};
    dialogs_->replies = {static_cast<int>(ExistingFileAnswer::kReplace)};
    const std::string message = tavrin::test::MessageOf([&] { form_->Save(); });
    qputenv("TMPDIR", tmpdir);
    QCOMPARE(QString::fromStdString(message),
             "Stream write error. \"" + full + "\": No space left on device");
    QCOMPARE(tavrin::test::ReadBytes(ToPath(full)), std::string("old"));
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
    form_->Open();

    for (const QString& target : {log_, link, hard}) {
      dialogs_->answers = {target};
      const QString message =
          QString::fromStdString(tavrin::test::MessageOf([&] { form_->Save(); }));
      QCOMPARE(message, "Cannot create file \"" + target +
                            "\". It is the log being converted, which the ADIF file would "
                            "overwrite");
      QCOMPARE(tavrin::test::ReadBytes(ToPath(log_)), bytes);
    }
    QCOMPARE(QDir(temp_->path()).entryList(QDir::Files | QDir::System),
             QStringList({"hard.log", "link.log", "wsjtx.log"}));

    const QString other = temp_->filePath(QStringLiteral("wsjtx_log.adi"));
    dialogs_->answers = {other};
    form_->Save();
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
