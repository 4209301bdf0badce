// Runs the built tavrin-convert as a user would, without a shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "convert/QsoToAdif.h"
#include "read/LoadLog.h"
#include "read/QsoTable.h"
#include "support/Adif.h"
#include "support/Messages.h"
#include "support/ProcessRun.h"
#include "support/SampleLog.h"
#include "support/TempDir.h"
#include "text/CodePage.h"
#include "write/AdifWriter.h"
#include "write/Spool.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::ProcessResult;

// Three QSOs: the sample one, an FT4 contact with a comment and a name, and a satellite contact.
// The last has 17 fields, but with SAT and QO-100 in places 14 and 15 it is a right satellite
// line, so a run over this log prints no note about extra fields.
const std::string kLog =
    test::SampleLog(1) +
    "2023-04-07,19:04:00,2023-04-07,19:05:00,VA3BXG,FN04,28.076249,FT4,-05,-11,50,"
    "FT8  Sent: -05  Rcvd: -11,Anna Lee,\r\n"
    "2025-03-25,13:57:15,2025-03-25,13:58:11,3B9DJ,MH10,2400.042227,FT8,-04,+01,,,,SAT,"
    "QO-100,,\r\n";

// Line 3 is blank, so row 3 comes from line 4.
const std::string kBadLog =
    std::string(test::kSampleQso) + "\n" +
    "2020-08-09,24:00,2020-08-09,10:16:45,N0CALL,FN42,14.074000,FT8,-08,-12,50,,\n"
    "\n"
    "2020-08-09,10:15:30,2020-13-01,10:16:45,N0CALL,FN42,14.074000,FT8,-08,-12,50,,\n";

// What the core itself makes of a log, to hold the command to the same result.
std::string ExpectedAdif(const fs::path& log, const CodePage& code_page,
                         const StationFields& station = {}) {
  QsoTable table;
  LoadLog(log, table, code_page);
  return test::AdifOf(table, code_page, LocaleSettings(), station);
}

// Gives each test a fresh folder tree and runs the command in its `work` folder. Input usually
// lies beside that folder and is named with `../`, so a file that turns up in `work`, unless the
// test put it there, came from the command, and an empty `work` shows that nothing was left
// behind.
class TavrinConvert : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(work_);
    fs::create_directories(root_ / "home");
  }

  // Runs in the work folder with a home of its own and a plain C locale (UTF-8 here) unless
  // `env` names one. Each variable once: which of two a program sees is not the same
  // everywhere (qemu-user passes the last).
  ProcessResult Run(std::vector<std::string> args, std::vector<std::string> env = {},
                    std::string input = "") {
    args.insert(args.begin(), TAVRIN_CONVERT_PATH);
    // HOME is added without a check, so a test must not pass its own in `env`, or the variable
    // would be there twice.
    env.push_back("HOME=" + (root_ / "home").string());
    // LC_ALL is added just where `env` has none, so a test that names a locale gets that one entry
    // alone.
    if (std::none_of(env.begin(), env.end(),
                     [](const std::string& entry) { return entry.starts_with("LC_ALL="); })) {
      env.push_back("LC_ALL=C");
    }
    test::ProcessOptions options;
    options.cwd = work_;
    options.env = std::move(env);
    options.input = std::move(input);
    return test::RunProcess(args, options);
  }

  // Members are initialised in the order declared, and `work_` is built from `root_`, so `root_`
  // has to stay first.
  const test::TempDir root_;
  const fs::path work_ = root_ / "work";
};

TEST_F(TavrinConvert, ConvertsALogIntoTheFileNamed) {
  const fs::path log = root_ / "logs" / "wsjtx.log";
  fs::create_directories(log.parent_path());
  test::WriteBytes(log, kLog);
  const ProcessResult result = Run({"-o", (root_ / "out.adi").string(), log.string()});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "wrote 3 QSOs to " + (root_ / "out.adi").string() + "\n");
  EXPECT_EQ(result.err, "");
  const std::string adif = test::ReadBytes(root_ / "out.adi");
  EXPECT_EQ(adif, ExpectedAdif(log, CodePage("utf-8")));
  EXPECT_TRUE(adif.starts_with("\xEF\xBB\xBFWSJT-X ADIF Export\r\n<eoh>\r\n"));
  EXPECT_TRUE(test::FolderNames(work_).empty());
}

// An absolute XDG_DATA_HOME is followed; without one, or with a relative one such as `data`, the
// log is looked for under `.local/share` of HOME. The command gets no arguments, so both the log's
// place and the output's name are its own choice.
TEST_F(TavrinConvert, ReadsWsjtxsOwnLogAndWritesIntoTheCurrentFolderByDefault) {
  const struct {
    const char* what;
    std::vector<std::string> env;
    fs::path log;
  } cases[] = {
      {"data home", {"XDG_DATA_HOME=" + (root_ / "data").string()}, root_ / "data"},
      {"no data home", {}, root_ / "home" / ".local" / "share"},
      {"relative data home", {"XDG_DATA_HOME=data"}, root_ / "home" / ".local" / "share"},
  };
  for (const auto& c : cases) {
    fs::create_directories(c.log / "WSJT-X");
    test::WriteBytes(c.log / "WSJT-X" / "wsjtx.log", kLog);
    const ProcessResult result = Run({}, c.env);
    EXPECT_EQ(result.exit_code, 0) << c.what << ": " << result.err;
    EXPECT_EQ(result.out, "wrote 3 QSOs to wsjtx_log.adi\n") << c.what;
    EXPECT_EQ(test::ReadBytes(work_ / "wsjtx_log.adi"),
              ExpectedAdif(c.log / "WSJT-X" / "wsjtx.log", CodePage("utf-8")))
        << c.what;
    // Both files must go before the next case: the last two cases share one folder, and a
    // wsjtx_log.adi left in `work` would make the command refuse its default output.
    fs::remove(c.log / "WSJT-X" / "wsjtx.log");
    fs::remove(work_ / "wsjtx_log.adi");
  }
}

// The first dash is the argument of -o and the second is the log. With the ADIF on standard output
// the summary moves to standard error, or it would end up inside the ADIF. The log on disk serves
// ExpectedAdif alone; the command gets the same text as its input.
TEST_F(TavrinConvert, ADashReadsStandardInputAndWritesStandardOutput) {
  test::WriteBytes(root_ / "wsjtx.log", kLog);
  const ProcessResult result = Run({"-o", "-", "-"}, {}, kLog);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, ExpectedAdif(root_ / "wsjtx.log", CodePage("utf-8")));
  EXPECT_EQ(result.err, "wrote 3 QSOs to (standard output)\n");
  EXPECT_TRUE(test::FolderNames(work_).empty());
}

TEST_F(TavrinConvert, TheStationGoesOnEveryRecord) {
  const fs::path log = root_ / "wsjtx.log";
  test::WriteBytes(log, kLog);
  const ProcessResult result = Run({"--station-callsign", "VE7/DF7CB", "--my-gridsquare=CN89kh",
                                    "-o", "../out.adi", "../wsjtx.log"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::string adif = test::ReadBytes(root_ / "out.adi");
  EXPECT_EQ(adif, ExpectedAdif(log, CodePage("utf-8"), {u"VE7/DF7CB", u"CN89kh"}));
  // The search restarts one character past the last match, so each record is counted once. The
  // lengths are those of the values, 9 for VE7/DF7CB and 6 for CN89kh, and `<eor>` directly after
  // them shows that the station fields close the record.
  std::size_t records = 0;
  for (std::size_t at = 0;
       (at = adif.find("<station_callsign:9>VE7/DF7CB<my_gridsquare:6>CN89kh<eor>\r\n", at)) !=
       std::string::npos;
       ++at) {
    ++records;
  }
  EXPECT_EQ(records, 3u);
}

// A comma typed into a comment, name or power gives a line more fields; such a line loses no
// text, and the command says once which lines have them, and --check where their text went.
TEST_F(TavrinConvert, SaysOnceWhichLinesHaveMoreFields) {
  const std::string qso =
      "2023-04-07,19:04:00,2023-04-07,19:05:00,VA3BXG,FN04,28.076249,FT8,-05,-11";
  const std::string log = qso + ",50,TNX QSO, 73,Anna Lee,\n" +  // 14 fields, comma in comment
                          "\n" + qso + ",5,tnx,Smith, John\n" +  // 13 fields, comma in name
                          "2025-03-25,13:57:15,2025-03-25,13:58:11,3B9DJ,MH10,2400.042227,FT8,-04,"
                          "+01,,,,SAT,QO-100,,\n";  // a right satellite line
  test::WriteBytes(root_ / "comma.log", log);
  const std::string more =
      "have more fields than WSJT-X writes (lines 1, 3); a comma typed in a comment, name or "
      "power adds one, so COMMENT holds every field between TX_PWR and NAME, commas included.\n";
  const std::string note = "tavrin-convert: ../comma.log: 2 QSOs " + more;

  const ProcessResult file = Run({"-o", "../out.adi", "../comma.log"});
  EXPECT_EQ(file.exit_code, 0);
  EXPECT_EQ(file.out, "wrote 3 QSOs to ../out.adi\n");
  EXPECT_EQ(file.err, note);
  EXPECT_EQ(test::ReadBytes(root_ / "out.adi"),
            ExpectedAdif(root_ / "comma.log", CodePage("utf-8")));

  const ProcessResult piped = Run({"-o", "-", "-"}, {}, log);
  EXPECT_EQ(piped.exit_code, 0);
  EXPECT_EQ(piped.err, "tavrin-convert: (standard input): 2 QSOs " + more +
                           "wrote 3 QSOs to (standard output)\n");

  const ProcessResult check = Run({"--check", "../comma.log"});
  EXPECT_EQ(check.exit_code, 0);
  // Lines 1 and 3 are the same QSO, logged twice.
  EXPECT_EQ(check.out,
            "checked 3 QSOs, all convert; 2 have more fields than WSJT-X writes; 1 repeats an "
            "earlier QSO\n");
  const std::string listed =
      "tavrin-convert: ../comma.log:1: 15 fields, more than WSJT-X writes; COMMENT holds fields "
      "12 to 13, commas included: 'TNX QSO, 73'.\n"
      "tavrin-convert: ../comma.log:3: 14 fields, more than WSJT-X writes; COMMENT holds fields "
      "12 to 13, commas included: 'tnx,Smith'.\n";
  EXPECT_EQ(check.err, listed +
                           "tavrin-convert: ../comma.log:3: the same QSO as line 1; WSJT-X logs a "
                           "QSO twice when it is logged twice.\n");

  // Beside a failure, in the order of the log; a line that fails is listed for its failure.
  test::WriteBytes(root_ / "comma.log",
                   log + "2023-04-07,19:04:00,2023-04-07,25:00,A,,,,,,,,,x\n" + qso + ",,,,,,,,\n");
  const ProcessResult failing = Run({"--check", "../comma.log"});
  EXPECT_EQ(failing.exit_code, 1);
  EXPECT_EQ(failing.out, "");
  EXPECT_EQ(failing.err,
            listed +
                "tavrin-convert: ../comma.log:5: '25:00' is not a valid time.\n"
                "tavrin-convert: ../comma.log:6: 18 fields, more than WSJT-X writes; COMMENT "
                "holds fields 12 to 13, commas included: ''.\n"
                "tavrin-convert: ../comma.log:3: the same QSO as line 1; WSJT-X logs a QSO twice "
                "when it is logged twice.\n"
                "tavrin-convert: ../comma.log:6: the same QSO as line 1; WSJT-X logs a QSO twice "
                "when it is logged twice.\n"
                "tavrin-convert: 1 of 5 QSOs fails to convert; 3 more have more fields than "
                "WSJT-X writes; 2 repeat an earlier QSO.\n");
}

TEST_F(TavrinConvert, TheNoteNamesTheFirstFiveLines) {
  const std::string qso =
      "2023-04-07,19:04:00,2023-04-07,19:05:00,VA3BXG,FN04,28.076249,FT8,-05,-11,,a,b,c,d\n";
  std::string log;
  for (int i = 0; i < 7; ++i) log += qso + "\n";
  test::WriteBytes(root_ / "commas.log", log);
  const ProcessResult result = Run({"-o", "../out.adi", "../commas.log"});
  EXPECT_EQ(result.exit_code, 0);
  const std::string why =
      "; a comma typed in a comment, name or power adds one, so COMMENT holds every field "
      "between TX_PWR and NAME, commas included.\n";
  EXPECT_EQ(result.err,
            "tavrin-convert: ../commas.log: 7 QSOs have more fields than WSJT-X writes (lines 1, "
            "3, 5, 7, 9 and 2 more)" +
                why);
  test::WriteBytes(root_ / "comma.log", qso);
  EXPECT_EQ(
      Run({"-o", "../out.adi", "../comma.log"}).err,
      "tavrin-convert: ../comma.log: 1 QSO has more fields than WSJT-X writes (line 1)" + why);
}

// --wsjtx-layout writes the same records, each as WSJT-X lays out its own file.
TEST_F(TavrinConvert, TheWsjtxLayoutIsTheCoresOwn) {
  test::WriteBytes(root_ / "wsjtx.log", kLog);
  QsoTable table;
  LoadLog(root_ / "wsjtx.log", table, CodePage("utf-8"));
  const std::string wsjtx =
      test::AdifOf(table, CodePage("utf-8"), LocaleSettings(), {}, RecordLayout::kWsjtx);
  // Without this the comparison below could pass with the option ignored, if both layouts wrote
  // this log alike.
  ASSERT_NE(wsjtx, ExpectedAdif(root_ / "wsjtx.log", CodePage("utf-8")));
  const ProcessResult result = Run({"--wsjtx-layout", "-o", "-", "../wsjtx.log"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, wsjtx);
}

// The log's comment is in bytes that are Windows-1252 and not UTF-8, so the test shows which page
// the command used on the way in and on the way out: the same bytes come back, and the output has
// no byte order mark.
TEST_F(TavrinConvert, TheCodePageNamedReplacesTheSystemsForReadingAndWriting) {
  // "Grüße" in Windows-1252 bytes; as UTF-8 it would be ill-formed.
  const std::string log =
      "2020-08-09,10:15:30,2020-08-09,10:16:45,N0CALL,FN42,14.074000,FT8,-08,-12,50,Gr\xFC\xDF"
      "e,\n";
  test::WriteBytes(root_ / "latin.log", log);
  const ProcessResult result = Run({"--codepage", "windows-1252", "-o", "-", "../latin.log"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "wrote 1 QSO to (standard output)\n");  // a log of one QSO converts
  EXPECT_TRUE(result.out.starts_with("WSJT-X ADIF Export\r\n"));
  // The literal is split before its last letter because a hex escape would take the `e` as one
  // more digit. The length 5 counts the characters of Grüße, one byte each in this page.
  EXPECT_NE(result.out.find("<comment:5>Gr\xFC\xDF"
                            "e<eor>\r\n"),
            std::string::npos);
  const ProcessResult utf8 = Run({"--codepage=utf-8", "-o", "-", "-"}, {}, log);
  EXPECT_TRUE(utf8.out.starts_with("\xEF\xBB\xBFWSJT-X"));
}

// A log from a Windows station: the name typed there is read in the Windows code page of the
// user's language, and the command says so once; a code page the user names reads it as such.
TEST_F(TavrinConvert, LinesThatAreNotUtf8AreReadInTheUsersWindowsCodePageAndCounted) {
  const std::string qso =
      "2023-01-01,10:00:00,2023-01-01,10:01:00,EA1ABC,IN52,14.074,FT8,-10,-12,100,hola,";
  test::WriteBytes(root_ / "windows.log",
                   qso + "Jos\xE9\n" + qso + "Jos\xC3\xA9\n" + qso + "\xC8\xE2\xE0\xED\n");
  const struct {
    const char* locale;
    std::vector<std::string> args;
    const char* names;  // the three names as written
    const char* note;
  } cases[] = {
      {"C",
       {"-o", "-", "../windows.log"},
       "<name:4>José<name:4>José<name:4>Èâàí",
       "tavrin-convert: ../windows.log: 2 lines are not UTF-8 (lines 1, 3); read as "
       "windows-1252.\n"},
      {"ru_RU.UTF-8",
       {"-o", "-", "../windows.log"},
       "<name:4>Josй<name:4>José<name:4>Иван",
       "tavrin-convert: ../windows.log: 2 lines are not UTF-8 (lines 1, 3); read as "
       "windows-1251.\n"},
      {"C",
       {"--codepage", "utf-8", "-o", "-", "../windows.log"},
       "<name:4>Jos\uFFFD<name:4>José<name:4>\uFFFD\uFFFD\uFFFD\uFFFD",
       "tavrin-convert: ../windows.log: 2 lines are not UTF-8 (lines 1, 3); their ill-formed "
       "bytes read as U+FFFD.\n"},
  };
  for (const auto& c : cases) {
    const ProcessResult result = Run(c.args, {std::string("LC_ALL=") + c.locale});
    EXPECT_EQ(result.exit_code, 0) << c.locale;
    std::string names;
    // The name is the last field of these records, so the text from `<name:` to the next `<eor>`
    // is the whole field. The three are strung together to be compared in one go.
    for (std::size_t at = result.out.find("<name:"); at != std::string::npos;
         at = result.out.find("<name:", at + 1)) {
      names += result.out.substr(at, result.out.find("<eor>", at) - at);
    }
    EXPECT_EQ(names, c.names) << c.locale;
    EXPECT_EQ(result.err, c.note + std::string("wrote 3 QSOs to (standard output)\n")) << c.locale;
  }
  const ProcessResult check = Run({"--check", "../windows.log"});
  EXPECT_EQ(check.err,
            "tavrin-convert: ../windows.log:1: not UTF-8; read as windows-1252.\n"
            "tavrin-convert: ../windows.log:3: not UTF-8; read as windows-1252.\n"
            "tavrin-convert: ../windows.log:2: the same QSO as line 1; WSJT-X logs a QSO twice "
            "when it is logged twice.\n"
            "tavrin-convert: ../windows.log:3: the same QSO as line 1; WSJT-X logs a QSO twice "
            "when it is logged twice.\n");
  EXPECT_EQ(check.out, "checked 3 QSOs, all convert; 2 repeat an earlier QSO\n");
}

TEST_F(TavrinConvert, AConversionErrorNamesTheFileAndLineAndWritesNothing) {
  test::WriteBytes(root_ / "bad.log", kBadLog);
  test::WriteBytes(work_ / "wsjtx_log.adi", "old content");
  const ProcessResult result = Run({"-o", "wsjtx_log.adi", "../bad.log"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "tavrin-convert: ../bad.log:2: " + test::NotATime("24:00") + ".\n");
  EXPECT_EQ(test::ReadBytes(work_ / "wsjtx_log.adi"), "old content");
  EXPECT_EQ(test::FolderNames(work_), std::vector<std::string>{"wsjtx_log.adi"});
}

TEST_F(TavrinConvert, CheckListsEveryFailingRowAndWritesNothing) {
  test::WriteBytes(root_ / "bad.log", kBadLog);
  const ProcessResult bad = Run({"--check", "-o", "out.adi", "../bad.log"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "tavrin-convert: ../bad.log:2: " + test::NotATime("24:00") +
                         ".\n"
                         "tavrin-convert: ../bad.log:4: " +
                         test::kInvalidDate +
                         ".\n"
                         "tavrin-convert: 2 of 3 QSOs fail to convert.\n");

  test::WriteBytes(root_ / "good.log", kLog);
  const ProcessResult good = Run({"--check", "../good.log"});
  EXPECT_EQ(good.exit_code, 0) << good.err;
  EXPECT_EQ(good.out, "checked 3 QSOs, all convert\n");
  EXPECT_TRUE(test::FolderNames(work_).empty());
}

// Where the failures stand decides, not how many there are. Cases 3 and 4 both fail 10 of 11 QSOs:
// with the good line in place 11 the file is taken for something else, with it in place 10 it is
// not. A log of one failing line is judged too, without ten to go by.
TEST_F(TavrinConvert, CheckSaysWhenAFileDoesNotLookLikeAWsjtxLog) {
  const std::string good = std::string(test::kSampleQso) + "\n";
  const std::string bad = "[INFO] 2022-10-22 19:17:12 started\n";
  const struct {
    std::string log;
    std::string summary;
  } cases[] = {
      {bad, "1 of 1 QSO fails to convert; the file does not look like a WSJT-X log."},
      {test::Repeated(bad, 12),
       "12 of 12 QSOs fail to convert; the file does not look like a WSJT-X log."},
      {test::Repeated(bad, 10) + good,
       "10 of 11 QSOs fail to convert; the file does not look like a WSJT-X log."},
      {test::Repeated(bad, 9) + good + bad, "10 of 11 QSOs fail to convert."},
      {good + bad, "1 of 2 QSOs fails to convert."},
  };
  for (const auto& c : cases) {
    test::WriteBytes(root_ / "check.log", c.log);
    std::string failures;
    int line = 0;
    // Each log has to end in a newline. Without it, find would return npos, adding 1 would wrap to
    // 0, and the loop would begin again without end.
    for (std::size_t start = 0; start < c.log.size(); start = c.log.find('\n', start) + 1) {
      ++line;
      // A bad line brings one message. It quotes `] ` because those are characters 6 and 7 of the
      // line, where a date such as 2022-10-22 has its month.
      if (c.log.compare(start, bad.size(), bad) == 0) {
        failures += "tavrin-convert: ../check.log:" + std::to_string(line) +
                    ": '] ' is not a valid integer value.\n";
      }
    }
    const ProcessResult result = Run({"--check", "../check.log"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, failures + "tavrin-convert: " + c.summary + "\n");
  }
}

TEST_F(TavrinConvert, FailuresOfInputAndOutputExitWithOne) {
  test::WriteBytes(root_ / "wsjtx.log", kLog);
  // Lines of empty fields are not blank lines: they get the message that there is nothing to
  // convert, while the empty and the blank log are told that they hold no QSO lines.
  test::WriteBytes(root_ / "empty-fields.log", ",,,\n , \n");
  test::WriteBytes(root_ / "empty.log", "");
  test::WriteBytes(root_ / "blank.log", "\r\n \t \r\n\n");
  test::WriteBytes(root_ / "cut.log", "\r\n2024-01-05,10:15:00,2024-01-05,10:16:00,K1ABC,FN4");
  fs::create_directory(root_ / "folder");
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"../missing.log"},
       "tavrin-convert: " + test::CannotOpen(root_ / "missing.log", "No such file or directory") +
           ".\n"},
      {{"../empty-fields.log"}, "tavrin-convert: " + test::kNothingToConvert + ".\n"},
      {{"../empty.log"},
       "tavrin-convert: ../empty.log: " + test::kNoQsoLines + " (the log has no lines).\n"},
      {{"--check", "../empty.log"},
       "tavrin-convert: ../empty.log: " + test::kNoQsoLines + " (the log has no lines).\n"},
      {{"../blank.log"},
       "tavrin-convert: ../blank.log: " + test::kNoQsoLines +
           " (the log holds blank lines only).\n"},
      {{"../cut.log"},
       "tavrin-convert: ../cut.log: line 2 is cut short and left out; a log being written or a "
       "crash leaves it.\n"
       "tavrin-convert: ../cut.log: " +
           test::kNoQsoLines + " (the log holds only a line cut short).\n"},
      {{"--check", "../empty-fields.log"}, "tavrin-convert: " + test::kNothingToConvert + ".\n"},
      {{"-o", "../no/out.adi", "../wsjtx.log"},
       "tavrin-convert: " +
           test::CannotCreate(root_ / "no" / "out.adi", "No such file or directory") + ".\n"},
      {{"-o", "../folder", "../wsjtx.log"},
       "tavrin-convert: " + test::CannotCreate(root_ / "folder", "Is a directory") + ".\n"},
      // Opens, but every read fails.
      {{"--check", "/proc/self/mem"},
       "tavrin-convert: Cannot read file \"/proc/self/mem\". Input/output error.\n"},
  };
  for (const auto& c : cases) {
    const ProcessResult result = Run(c.args);
    EXPECT_EQ(result.exit_code, 1) << c.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
  EXPECT_TRUE(test::FolderNames(work_).empty());
  // The output's name was a folder here, so this looks for files left in it by the failed attempt.
  EXPECT_TRUE(fs::is_empty(root_ / "folder"));
}

// Without -o the converter writes ./wsjtx_log.adi only where there is none: that name may be
// WSJT-X's own ADIF file, which holds more than its log.
TEST_F(TavrinConvert, TheDefaultOutputNeverReplacesAFile) {
  test::WriteBytes(root_ / "wsjtx.log", kLog);
  const std::string kept =
      "tavrin-convert: wsjtx_log.adi already exists; -o wsjtx_log.adi replaces it.\n";
  test::WriteBytes(work_ / "wsjtx_log.adi", "WSJT-X's own");
  ProcessResult result = Run({"../wsjtx.log"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, kept);
  EXPECT_EQ(test::ReadBytes(work_ / "wsjtx_log.adi"), "WSJT-X's own");

  result = Run({"-o", "wsjtx_log.adi", "../wsjtx.log"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(test::ReadBytes(work_ / "wsjtx_log.adi"),
            ExpectedAdif(root_ / "wsjtx.log", CodePage("utf-8")));

  fs::remove(work_ / "wsjtx_log.adi");
  // The link leads nowhere, so a test that follows links would find no file. The name is taken all
  // the same: the run is refused, and no elsewhere.adi appears through the link.
  fs::create_symlink("elsewhere.adi", work_ / "wsjtx_log.adi");
  result = Run({"../wsjtx.log"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, kept);
  EXPECT_EQ(test::FolderNames(work_), std::vector<std::string>{"wsjtx_log.adi"});
}

// Standard output that takes nothing (a full disk behind a redirection) fails the command,
// whatever was to go there.
TEST_F(TavrinConvert, LostStandardOutputIsAFailure) {
  test::WriteBytes(root_ / "wsjtx.log", kLog);
  // The cases send different things to standard output: a check's summary, a conversion's summary,
  // the ADIF itself and the version. In the second the ADIF goes to a file, yet losing the summary
  // alone fails the run.
  const std::vector<std::string> cases[] = {
      {"--check", "../wsjtx.log"},
      {"-o", "../out.adi", "../wsjtx.log"},
      {"-o", "-", "../wsjtx.log"},
      {"--version"},
  };
  for (const auto& args : cases) {
    std::vector<std::string> command = args;
    command.insert(command.begin(), TAVRIN_CONVERT_PATH);
    test::ProcessOptions options;
    options.cwd = work_;
    // Opening /dev/full works, but each write to it fails for want of space. The command line is
    // put together here because Run has no way to redirect the output.
    options.output_file = "/dev/full";
    const ProcessResult result = test::RunProcess(command, options);
    EXPECT_EQ(result.exit_code, 1) << args[0];
    EXPECT_EQ(result.err,
              "tavrin-convert: (standard output): Stream write error (No space left on device).\n")
        << args[0];
  }
}

// A pipe that does not wait for room (set so by the program reading it) is waited for.
TEST_F(TavrinConvert, NonBlockingStandardOutputIsWaitedFor) {
  // far more ADIF than a pipe holds
  test::WriteBytes(root_ / "big.log", test::Repeated(kLog, 1000));
  std::vector<std::string> command = {TAVRIN_CONVERT_PATH, "-o", "-", "../big.log"};
  test::ProcessOptions options;
  options.cwd = work_;
  options.nonblocking_output = true;
  // The pipe fills while nobody reads it.
  options.while_running = [](pid_t) {
    // The pause gives the command time to fill the pipe. A write to a full non-blocking pipe fails
    // at once with EAGAIN, which the command must take as a reason to wait, not as an error.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  };
  const ProcessResult result = test::RunProcess(command, options);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // Compared with == inside EXPECT_TRUE, so a failure does not print both texts of thousands of
  // records.
  EXPECT_TRUE(result.out == ExpectedAdif(root_ / "big.log", CodePage("utf-8")));
}

// Standard output past what the spool holds in memory: the rest waits in an unnamed file that
// the kernel copies out. The output is the ADIF once, as written to a named file, whether
// standard output is a regular file or a pipe.
TEST_F(TavrinConvert, StandardOutputPastTheSpoolsMemoryIsTheAdifOnce) {
  test::WriteBytes(root_ / "big.log", test::Repeated(kLog, 3000));
  ASSERT_EQ(Run({"-o", "../big.adi", "../big.log"}).exit_code, 0);
  const std::string adif = test::ReadBytes(root_ / "big.adi");
  // If the ADIF fitted into the spool's memory, the runs below would pass without using the
  // unnamed file at all, so the test stops here.
  ASSERT_GT(adif.size(), Spool::kMemoryLimit);

  const std::string told = "wrote 9000 QSOs to (standard output)\n";
  const ProcessResult piped = Run({"-o", "-", "../big.log"});
  EXPECT_EQ(piped.exit_code, 0);
  EXPECT_EQ(piped.err, told);
  // The sizes tell likely failures apart: text written twice shows as more bytes, a lost part as
  // fewer.
  EXPECT_TRUE(piped.out == adif) << "to a pipe: " << piped.out.size() << " bytes, not "
                                 << adif.size();

  test::WriteBytes(root_ / "stdout.adi", "");
  test::ProcessOptions options;
  options.cwd = work_;
  options.output_file = root_ / "stdout.adi";
  const ProcessResult to_file =
      test::RunProcess({TAVRIN_CONVERT_PATH, "-o", "-", "../big.log"}, options);
  EXPECT_EQ(to_file.exit_code, 0);
  EXPECT_EQ(to_file.err, told);
  const std::string written = test::ReadBytes(root_ / "stdout.adi");
  EXPECT_TRUE(written == adif) << "to a file: " << written.size() << " bytes, not " << adif.size();
}

// Exit status 2 stands for a command line that cannot be carried out, 1 for a run that failed. The
// log exists and converts, so what is refused is the option or the extra name. An unfit code page
// and a wrong locator are refused with --check too, though a check writes no file.
TEST_F(TavrinConvert, WrongUsageExitsWithTwoAndWritesNothing) {
  test::WriteBytes(root_ / "wsjtx.log", kLog);
  const struct {
    std::vector<std::string> args;
    std::string first_line;
  } cases[] = {
      {{"--bogus", "../wsjtx.log"}, "tavrin-convert: unknown option '--bogus'."},
      {{"../wsjtx.log", "-o"}, "tavrin-convert: option '-o' needs an argument."},
      {{"../wsjtx.log", "--output="}, "tavrin-convert: option '--output' needs an argument."},
      {{"--codepage", "", "../wsjtx.log"},
       "tavrin-convert: option '--codepage' needs an argument."},
      {{"../wsjtx.log", "other.log"}, "tavrin-convert: more than one log given: 'other.log'."},
      {{"--codepage", "no-such-page", "../wsjtx.log"},
       "tavrin-convert: Unknown code page no-such-page."},
      // No ADIF reader would find the tags in these.
      {{"--codepage", "utf-16", "../wsjtx.log"},
       "tavrin-convert: code page utf-16 cannot write ADIF: its bytes for ADIF's tags are not "
       "ASCII's, so no reader would find them."},
      {{"--check", "--codepage=ibm-037", "../wsjtx.log"},
       "tavrin-convert: code page ibm-037 cannot write ADIF: its bytes for ADIF's tags are not "
       "ASCII's, so no reader would find them."},
      {{"--codepage", "UTF-7", "-o", "-", "../wsjtx.log"},
       "tavrin-convert: code page UTF-7 cannot write ADIF: its bytes for ADIF's tags are not "
       "ASCII's, so no reader would find them."},
      {{"--station-callsign", "DF7CB 1", "../wsjtx.log"},
       "tavrin-convert: option '--station-callsign' takes a call sign of letters, digits and "
       "'/', not 'DF7CB 1'."},
      {{"--check", "--my-gridsquare=JO3", "../wsjtx.log"},
       "tavrin-convert: option '--my-gridsquare' takes a Maidenhead locator of 2, 4, 6 or 8 "
       "characters such as JO31 or JO31hi, not 'JO3'."},
  };
  for (const auto& c : cases) {
    const ProcessResult result = Run(c.args);
    EXPECT_EQ(result.exit_code, 2) << c.first_line;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.first_line + "\nTry 'tavrin-convert --help' for more information.\n");
  }
  EXPECT_TRUE(test::FolderNames(work_).empty());
}

// A file's name prints as its own bytes, as the terminal showed it when it was typed, in every
// message and whatever the locale; the words around it are in the locale's code page. A locale
// that is not installed still names its codeset, which the converter takes, so no locale data
// is needed here.
TEST_F(TavrinConvert, AFileNamePrintsAsItsOwnBytesUnderEveryLocale) {
  // A time that is not one, quoted in the message: "2ü:00".
  const std::string log = std::string(test::kSampleQso) +
                          "\n2020-08-09,2\xC3\xBC:00,2020-08-09,10:16:45,N0CALL,FN42,14.074000,FT8,"
                          "-08,-12,50,,\n";
  // The log is read as UTF-8 in both rounds, but the time quoted from it is printed in the
  // locale's page: ü is C3 BC under C.UTF-8 and the one byte FC under ISO-8859-1.
  const struct {
    const char* locale;
    const char* time;  // "2ü:00" in the locale's code page
  } locales[] = {{"C.UTF-8", "2\xC3\xBC:00"}, {"de_DE.ISO-8859-1", "2\xFC:00"}};
  // "Grüße" in ISO-8859-1 and in UTF-8.
  const std::string names[] = {
      "Gr\xFC\xDF"
      "e",
      "Gr\xC3\xBC\xC3\x9F"
      "e"};
  test::WriteBytes(root_ / "good.log", kLog);
  for (const auto& l : locales) {
    // Both names are tried under both locales, so in two of the four rounds the name was made in
    // another page than the locale's. Decoding and encoding it again would lose FC DF under UTF-8,
    // where these bytes are ill-formed.
    for (const std::string& name : names) {
      const std::string what = std::string(l.locale) + " " + name;
      const std::vector<std::string> env = {std::string("LC_ALL=") + l.locale};
      test::WriteBytes(root_ / (name + ".log"), log);
      const ProcessResult bad = Run({"--codepage", "utf-8", "../" + name + ".log"}, env);
      EXPECT_EQ(bad.err, "tavrin-convert: ../" + name + ".log:2: " + test::NotATime(l.time) + ".\n")
          << what;

      const ProcessResult missing = Run({"../" + name + ".missing"}, env);
      EXPECT_EQ(missing.err, "tavrin-convert: " +
                                 test::CannotOpen(root_.path() / (name + ".missing"),
                                                  "No such file or directory") +
                                 ".\n")
          << what;

      // Output and log are the same file here. Writing would destroy the log, so the run is
      // refused, and the name in the middle of the message still keeps its bytes.
      const ProcessResult over = Run({"-o", "../" + name + ".log", "../" + name + ".log"}, env);
      EXPECT_EQ(over.err, "tavrin-convert: Cannot create file \"" + root_.path().string() + "/" +
                              name +
                              ".log\". It is the log being converted, which the ADIF file would "
                              "overwrite.\n")
          << what;

      const ProcessResult wrote =
          Run({"--codepage", "utf-8", "-o", "../" + name + ".adi", "../good.log"}, env);
      EXPECT_EQ(wrote.out, "wrote 3 QSOs to ../" + name + ".adi\n") << what;
      EXPECT_EQ(test::ReadBytes(root_ / (name + ".adi")),
                ExpectedAdif(root_ / "good.log", CodePage("utf-8")))
          << what;

      // The name stands here as a second log, which is wrong usage, so no file of that name is
      // needed.
      const ProcessResult usage = Run({"../good.log", name}, env);
      EXPECT_EQ(usage.exit_code, 2) << what;
      EXPECT_EQ(usage.err, "tavrin-convert: more than one log given: '" + name +
                               "'.\nTry 'tavrin-convert --help' for more information.\n")
          << what;
    }
  }
}

// Both are answers the user asked for, so they go to standard output with status 0, while wrong
// usage goes to standard error with status 2.
TEST_F(TavrinConvert, HelpAndVersionGoToStandardOutput) {
  const ProcessResult help = Run({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: tavrin-convert [OPTION]... [LOG]\n"));
  EXPECT_NE(help.out.find("Examples:"), std::string::npos);
  EXPECT_EQ(help.err, "");
  const ProcessResult version = Run({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, std::string("tavrin-convert ") + TAVRIN_VERSION + "\n");
}

}  // namespace
}  // namespace tavrin
