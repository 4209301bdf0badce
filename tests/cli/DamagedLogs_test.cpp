// Logs as a crash, a hostile user or a logbook's rules leave them: every QSO that the log holds
// reaches the ADIF file, or the user hears why, and the log itself is never touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/AdiReader.h"
#include "support/CaseName.h"
#include "support/Messages.h"
#include "support/ProcessRun.h"
#include "support/TempDir.h"
#include "text/CodePage.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::ProcessResult;

// A QSO line up to its call, and from its locator to its report received.
constexpr char kStart[] = "2020-08-09,10:15:30,2020-08-09,10:16:45,";
constexpr char kMiddle[] = ",FN42,14.074000,FT8,-08,-12";

// A QSO line of WSJT-X 2.6 (14 fields) with this call, power, comment and name.
std::string Qso(const std::string& call, const std::string& rest = ",50,,,") {
  // The default rest adds the power 50 and three empty fields, which makes 14 with the ten before
  // them. Being a std::string, call may hold a NUL, as in std::string("K2\0BB", 5), where the
  // explicit length keeps the bytes after it.
  return kStart + call + kMiddle + rest + "\r\n";
}

// One value of the records the output must hold: record `record` (from 0) has `value` in
// `field`.
struct Value {
  std::size_t record;
  std::string field;
  Text value;
};

// One damaged log with what two runs over it must say, one converting and one with --check.
// Messages are compared whole, so an empty string means that the run must stay silent.
struct DamagedLogCase {
  std::string name;
  std::string log;
  // Passed to both runs, and used by the test to decode the output. A log that starts with a
  // byte-order mark is still read as UTF-8, and only a line that is not UTF-8 falls back to this
  // page: with windows-1252 the bytes "Jos\xE9" arrive as José, with utf-8 the last byte becomes
  // U+FFFD.
  std::string code_page;
  // Complete and exact: a lost, doubled or reordered QSO fails, and the size also gives the number
  // in the "wrote" line.
  std::vector<std::string> calls;  // of every QSO that arrives, in order
  std::vector<Value> values;       // more values the records hold
  std::string notes;               // what converting says on standard error, before "wrote"
  std::string check_notes;         // what --check says on standard error
  std::string check_summary;       // what --check says last on standard output
};

void PrintTo(const DamagedLogCase& c, std::ostream* out) { *out << c.name; }

// The records of an ADIF file as a strict reader reads it: every record line field by field,
// each length counted in the code units of the decoded file, nothing between the fields.
std::optional<std::vector<test::AdiRecord>> ReadStrictly(const std::string& bytes,
                                                         const CodePage& page) {
  std::string_view body(bytes);
  // A UTF-8 file must begin with the byte-order mark, which comes off here so that the header
  // check starts at the first letter. For another page a mark would be decoded as text and fail
  // that check.
  if (page.IsUtf8()) {
    if (!body.starts_with(kUtf8Mark)) return std::nullopt;
    body.remove_prefix(kUtf8Mark.size());
  }
  // Decoding comes first because the lengths count UTF-16 code units, not bytes: the comment
  // U+1D538, " tnx ", U+1F600 is 2 + 5 + 2 = 9 units but 4 + 5 + 4 = 13 bytes of UTF-8.
  const Text text = page.Decode(body);
  const Text header = u"WSJT-X ADIF Export\r\n<eoh>\r\n";
  // The loop below relies on the check of the last line break: every record then ends in one, so
  // the search for it cannot return npos. A file with the header alone passes and gives no
  // records.
  if (!TextView(text).starts_with(header) || !TextView(text).ends_with(u"\r\n")) {
    return std::nullopt;
  }
  std::vector<test::AdiRecord> records;
  for (std::size_t start = header.size(); start < text.size();) {
    const std::size_t end = text.find(u"\r\n", start);
    const auto fields = test::ReadAdiRecordLine(TextView(text).substr(start, end - start));
    if (!fields) return std::nullopt;
    records.emplace_back(fields->begin(), fields->end());
    start = end + 2;
  }
  return records;
}

class DamagedLog : public testing::TestWithParam<DamagedLogCase> {
 protected:
  // Starts the real converter inside the temporary folder. Relative names in args resolve there,
  // and the messages show plain "wsjtx.log", which the table can spell out.
  ProcessResult Run(std::vector<std::string> args) const {
    args.insert(args.begin(), TAVRIN_CONVERT_PATH);
    test::ProcessOptions options;
    options.cwd = dir_.path();
    // A fixed locale and a HOME inside the folder keep the results independent of whoever runs the
    // tests.
    options.env = {"LC_ALL=C.UTF-8", "HOME=" + dir_.path().string()};
    return test::RunProcess(args, options);
  }

  const test::TempDir dir_;
};

// Converts the log, reads the output back with the strict reader and compares calls and chosen
// values, then runs --check on the same log. Damage does not make either run fail: both must exit
// with 0 and tell of it on standard error.
TEST_P(DamagedLog, EveryQsoArrivesOrTheUserHearsWhy) {
  const DamagedLogCase& c = GetParam();
  const fs::path log = dir_.Write("wsjtx.log", c.log);

  const ProcessResult converted = Run({"--codepage", c.code_page, "-o", "out.adi", "wsjtx.log"});
  EXPECT_EQ(converted.exit_code, 0);
  EXPECT_EQ(converted.err, c.notes);
  EXPECT_EQ(converted.out, "wrote " + std::to_string(c.calls.size()) +
                               (c.calls.size() == 1 ? " QSO" : " QSOs") + " to out.adi\n");
  const CodePage page(c.code_page);
  const auto records = ReadStrictly(test::ReadBytes(dir_ / "out.adi"), page);
  // Fatal, since the loops below dereference records; the raw output is printed to show what the
  // reader refused.
  ASSERT_TRUE(records.has_value()) << test::ReadBytes(dir_ / "out.adi");
  std::vector<std::string> calls;
  // A QSO without a call must still have the field: one case expects "" as its fifth call.
  for (const test::AdiRecord& record : *records) calls.push_back(Utf16ToUtf8(record.at("call")));
  EXPECT_EQ(calls, c.calls);
  for (const Value& value : c.values) {
    // This check and the one on the field stop the test when they fail, because the code after
    // them would index past the records or dereference the end iterator.
    ASSERT_LT(value.record, records->size());
    const auto field = (*records)[value.record].find(value.field);
    ASSERT_NE(field, (*records)[value.record].end()) << value.field;
    EXPECT_EQ(Utf16ToUtf8(field->second), Utf16ToUtf8(value.value)) << value.field;
  }

  const ProcessResult checked = Run({"--codepage", c.code_page, "--check", "wsjtx.log"});
  EXPECT_EQ(checked.exit_code, 0);
  EXPECT_EQ(checked.err, c.check_notes);
  EXPECT_EQ(checked.out, c.check_summary);

  EXPECT_EQ(test::ReadBytes(log), c.log);
}

// Ends with its own line break, so another message can follow directly. It has to stand before the
// table, which copies it during dynamic initialization, and that runs in order of definition
// within one source file.
const std::string kNulCause = "a crash while the log was written leaves them.\n";

const DamagedLogCase kDamagedLogs[] = {
    {"NULs between two lines",
     Qso("K1AA") + Qso("K2BB") + std::string(4096, '\0') + Qso("K3CC") + Qso("K4DD"),
     "utf-8",
     {"K1AA", "K2BB", "K3CC", "K4DD"},
     {},
     "tavrin-convert: wsjtx.log: 1 line holds NUL bytes (line 3), which were left out; " +
         kNulCause,
     "tavrin-convert: wsjtx.log:3: 4096 NUL bytes, left out; " + kNulCause,
     "checked 4 QSOs, all convert\n"},
    {"NULs on lines of their own and at the end",
     Qso("K1AA") + std::string(512, '\0') + "\r\n" + Qso("K2BB") + std::string(4000, '\0'),
     "windows-1252",
     {"K1AA", "K2BB"},
     {},
     "tavrin-convert: wsjtx.log: 2 lines hold NUL bytes (lines 2, 4), which were left out; " +
         kNulCause,
     "tavrin-convert: wsjtx.log:2: 512 NUL bytes, left out; " + kNulCause +
         "tavrin-convert: wsjtx.log:4: 4000 NUL bytes, left out; " + kNulCause,
     "checked 2 QSOs, all convert\n"},
    {"a NUL inside a field",
     Qso("K1AA") + Qso(std::string("K2\0BB", 5), ",50,tnx,Anna"),
     "utf-8",
     {"K1AA", "K2BB"},
     {{1, "name", u"Anna"}},
     "tavrin-convert: wsjtx.log: 1 line holds NUL bytes (line 2), which were left out; " +
         kNulCause,
     "tavrin-convert: wsjtx.log:2: 1 NUL byte, left out; " + kNulCause,
     "checked 2 QSOs, all convert\n"},
    {"quotes typed into a comment",
     Qso("K1AA", ",50,\"73\" tnx,Bob,") + Qso("K2BB", ",50,\"QSL via buro,Bob,EME"),
     "utf-8",
     {"K1AA", "K2BB"},
     {{0, "comment", u"\"73\" tnx"},
      {0, "name", u"Bob"},
      {1, "comment", u"\"QSL via buro"},
      {1, "name", u"Bob"},
      {1, "prop_mode", u"EME"}},
     "",
     "",
     "checked 2 QSOs, all convert\n"},
    // A character beyond the Basic Multilingual Plane is two code units; where the code page
    // lacks it, it is one "?", and the length says one.
    {"characters from beyond the Basic Multilingual Plane in windows-1252",
     "\xEF\xBB\xBF" + Qso("K1AA", ",50,\xF0\x9D\x94\xB8 tnx \xF0\x9F\x98\x80,J\xC3\xB6rg") +
         Qso("K2BB"),
     "windows-1252",
     {"K1AA", "K2BB"},
     {{0, "comment", u"? tnx ?"}, {0, "name", u"Jörg"}},
     "tavrin-convert: wsjtx.log: 1 QSO holds values that logbooks may refuse (line 1); --check "
     "names them.\n",
     "tavrin-convert: wsjtx.log:1: windows-1252 cannot hold 2 characters of COMMENT, written as "
     "'?'.\n",
     "checked 2 QSOs, all convert; 1 holds values that logbooks may refuse\n"},
    {"characters from beyond the Basic Multilingual Plane in ISO-8859-1",
     "\xEF\xBB\xBF" + Qso("K1AA", ",50,\xF0\x9D\x94\xB8 tnx \xF0\x9F\x98\x80,J\xC3\xB6rg") +
         Qso("K2BB", ",50,,\xD0\x96"),
     "ISO-8859-1",
     {"K1AA", "K2BB"},
     {{0, "comment", u"? tnx ?"}, {0, "name", u"Jörg"}, {1, "name", u"?"}},
     "tavrin-convert: wsjtx.log: 2 QSOs hold values that logbooks may refuse (lines 1, 2); "
     "--check names them.\n",
     "tavrin-convert: wsjtx.log:1: ISO-8859-1 cannot hold 2 characters of COMMENT, written as "
     "'?'.\n"
     "tavrin-convert: wsjtx.log:2: ISO-8859-1 cannot hold 1 character of NAME, written as '?'.\n",
     "checked 2 QSOs, all convert; 2 hold values that logbooks may refuse\n"},
    {"characters from beyond the Basic Multilingual Plane in ASCII",
     "\xEF\xBB\xBF" + Qso("K1AA\xF0\x9F\x93\xBB", ",50,\xF0\x9F\x98\x80\xF0\x9F\x98\x80,"),
     "US-ASCII",
     {"K1AA?"},
     {{0, "comment", u"??"}},
     "tavrin-convert: wsjtx.log: 1 QSO holds values that logbooks may refuse (line 1); --check "
     "names them.\n",
     "tavrin-convert: wsjtx.log:1: US-ASCII cannot hold 3 characters of CALLSIGN and COMMENT, "
     "written as '?'.\n",
     "checked 1 QSO, all convert; 1 holds values that logbooks may refuse\n"},
    {"characters from beyond the Basic Multilingual Plane in UTF-8",
     Qso("K1AA", ",50,\xF0\x9D\x94\xB8 tnx \xF0\x9F\x98\x80,"),
     "utf-8",
     {"K1AA"},
     {{0, "comment", u"\U0001D538 tnx \U0001F600"}},
     "",
     "",
     "checked 1 QSO, all convert\n"},
    {"a byte-order mark and a line that is not UTF-8, in windows-1252",
     "\xEF\xBB\xBF" + Qso("K1AA") + Qso("K2BB") + Qso("K3CC") + Qso("K4DD", ",50,,Jos\xE9"),
     "windows-1252",
     {"K1AA", "K2BB", "K3CC", "K4DD"},
     {{3, "name", u"José"}},
     "tavrin-convert: wsjtx.log: 1 line is not UTF-8 (line 4); read as windows-1252.\n",
     "tavrin-convert: wsjtx.log:4: not UTF-8; read as windows-1252.\n",
     "checked 4 QSOs, all convert\n"},
    {"a byte-order mark and a line that is not UTF-8, in UTF-8",
     "\xEF\xBB\xBF" + Qso("K1AA") + Qso("K2BB") + Qso("K3CC") + Qso("K4DD", ",50,,Jos\xE9"),
     "utf-8",
     {"K1AA", "K2BB", "K3CC", "K4DD"},
     {{3, "name", u"Jos\uFFFD"}},
     "tavrin-convert: wsjtx.log: 1 line is not UTF-8 (line 4); its ill-formed bytes read as "
     "U+FFFD.\n",
     "tavrin-convert: wsjtx.log:4: not UTF-8; its ill-formed bytes read as U+FFFD.\n",
     "checked 4 QSOs, all convert\n"},
    {"bytes that the code page does not map",
     Qso("K1AA", ",50,,Jos\xE9") + Qso("K2BB"),
     "US-ASCII",
     {"K1AA", "K2BB"},
     {{0, "name", u"Jos?"}},
     "tavrin-convert: wsjtx.log: 1 line holds bytes that US-ASCII does not map (line 1); read "
     "as replacement characters.\n"
     "tavrin-convert: wsjtx.log: 1 QSO holds values that logbooks may refuse (line 1); --check "
     "names them.\n",
     "tavrin-convert: wsjtx.log:1: bytes that US-ASCII does not map, read as replacement "
     "characters.\n"
     "tavrin-convert: wsjtx.log:1: US-ASCII cannot hold 1 character of NAME, written as '?'.\n",
     "checked 2 QSOs, all convert; 1 holds values that logbooks may refuse\n"},
    // Values that logbooks and confirmation services refuse are written as they are, and said.
    {"values that logbooks refuse",
     Qso("K1AA") + "2020-08-09,10:15:30,2020-08-09,10:16:45,K2BB,FN42,abc,FT8,-08,-12\r\n" +
         "2020-08-09,10:15:30,2020-08-09,10:16:45,K3CC,FN42,nan,FT8,-08,-12\r\n" +
         "2020-08-09,10:15:30,2020-08-09,10:16:45,K4DD,FN42,14.074MHz,FT8,-08,-12\r\n" + Qso("") +
         "1929-12-31,23:59:00,1929-12-31,23:59:30,K5EE" + kMiddle + "\r\n" +
         "2020-08-09,10:15:30,2020-08-09,10:15,K6FF" + kMiddle + "\r\n" + Qso("K7GG"),
     "utf-8",
     {"K1AA", "K2BB", "K3CC", "K4DD", "", "K5EE", "K6FF", "K7GG"},
     {{1, "freq", u"abc"}, {5, "qso_date", u"19291231"}},
     "tavrin-convert: wsjtx.log: 6 QSOs hold values that logbooks may refuse (lines 2, 3, 4, 5, "
     "6 and 1 more); --check names them.\n",
     "tavrin-convert: wsjtx.log:2: frequency 'abc' is not a number; logbooks may refuse it.\n"
     "tavrin-convert: wsjtx.log:3: frequency 'nan' is not a number; logbooks may refuse it.\n"
     "tavrin-convert: wsjtx.log:4: frequency '14.074MHz' is not a number; logbooks may refuse "
     "it.\n"
     "tavrin-convert: wsjtx.log:5: no call; logbooks refuse the QSO.\n"
     "tavrin-convert: wsjtx.log:6: date '1929-12-31' is before 1930; logbooks refuse it.\n"
     "tavrin-convert: wsjtx.log:7: the QSO ends before it starts; logbooks may refuse it.\n",
     "checked 8 QSOs, all convert; 6 hold values that logbooks may refuse\n"},
};

// Each row becomes a test named from its name member; gtest requires these names to be unique, so
// two rows must not share one.
INSTANTIATE_TEST_SUITE_P(Logs, DamagedLog, testing::ValuesIn(kDamagedLogs),
                         test::NamedBy<&DamagedLogCase::name>{});

// A log of nothing but NULs has no QSO: the conversion fails as for an empty log, and says
// where the NULs were.
TEST(DamagedLogs, ALogOfNulsAloneHasNoQso) {
  const test::TempDir dir;
  const std::string nuls(100000, '\0');
  const fs::path log = dir.Write("wsjtx.log", nuls);
  test::ProcessOptions options;
  options.cwd = dir.path();
  const ProcessResult result =
      test::RunProcess({TAVRIN_CONVERT_PATH, "-o", "out.adi", "wsjtx.log"}, options);
  // Left-out NULs alone do not cause a failure, as the cases above show; having no QSO to write
  // does.
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err,
            "tavrin-convert: wsjtx.log: 1 line holds NUL bytes (line 1), which were left out; " +
                kNulCause + "tavrin-convert: wsjtx.log: " + test::kNoQsoLines +
                " (the log holds NUL bytes only).\n");
  EXPECT_EQ(test::ReadBytes(log), nuls);
  // The log is the only name left, so neither out.adi nor a temporary file remains.
  EXPECT_EQ(test::FolderNames(dir.path()), std::vector<std::string>{"wsjtx.log"});
}

// The output is never the log it is made from, whatever name leads to it: nothing is written,
// the log keeps every byte, and the status says it failed.
TEST(DamagedLogs, TheOutputNeverReplacesTheLog) {
  // Two sound QSOs, so that the clash with the output is the only reason left for a failure.
  const std::string bytes = Qso("K1AA") + Qso("K2BB");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    // The mark {} stands for the temporary folder, whose path is known only once the case runs.
    const char* message;
    bool output_is_the_log = false;  // standard output goes into the log
  } cases[] = {
      {"its own name", {"-o", "wsjtx.log", "wsjtx.log"}, "Cannot create file \"{}/wsjtx.log\""},
      {"another spelling",
       {"-o", "./sub/../wsjtx.log", "wsjtx.log"},
       "Cannot create file \"{}/wsjtx.log\""},
      {"a symbolic link", {"-o", "link.log", "wsjtx.log"}, "Cannot create file \"{}/link.log\""},
      {"a hard link", {"-o", "hard.log", "wsjtx.log"}, "Cannot create file \"{}/hard.log\""},
      {"read through a link",
       {"-o", "wsjtx.log", "link.log"},
       "Cannot create file \"{}/wsjtx.log\""},
      {"standard output", {"-o", "-", "wsjtx.log"}, "Cannot write standard output", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test::TempDir dir;
    const fs::path log = dir.Write("wsjtx.log", bytes);
    fs::create_directory(dir / "sub");
    fs::create_symlink("wsjtx.log", dir / "link.log");
    // A hard link is a second name for the same inode, so comparing or resolving paths cannot show
    // that it is the log.
    fs::create_hard_link(log, dir / "hard.log");
    const std::string before = test::ListTree(dir.path());
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), TAVRIN_CONVERT_PATH);
    test::ProcessOptions options;
    options.cwd = dir.path();
    // Like a shell redirection into the log. The bytes are expected to survive, so the case can
    // pass only if opening output_file does not truncate.
    if (c.output_is_the_log) options.output_file = log;
    const ProcessResult result = test::RunProcess(args, options);
    EXPECT_EQ(result.exit_code, 1);
    std::string message = c.message;
    if (const std::size_t at = message.find("{}"); at != std::string::npos) {
      message.replace(at, 2, dir.path().string());
    }
    // The message gives an absolute path: ./sub/../wsjtx.log appears without its detour, but
    // link.log and hard.log keep the names given, not the log's.
    EXPECT_EQ(result.err, "tavrin-convert: " + message +
                              ". It is the log being converted, which the ADIF file would "
                              "overwrite.\n");
    EXPECT_EQ(test::ReadBytes(log), bytes);
    // The listing was taken after the links were made, so a missing link or a leftover temporary
    // file shows as a difference.
    EXPECT_EQ(test::ListTree(dir.path()), before);
  }
}

}  // namespace
}  // namespace tavrin
