#include "write/AdifExport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "Error.h"
#include "convert/DateToAdif.h"
#include "read/LogQsos.h"
#include "read/TableQsos.h"
#include "support/Adif.h"
#include "support/AdifDate.h"
#include "support/Logs.h"
#include "support/MessageOf.h"
#include "support/Messages.h"
#include "support/SampleRecords.h"
#include "support/TempDir.h"
#include "text/CodePageEncoder.h"
#include "write/AtomicFile.h"

namespace tavrin {
namespace {

// What exporting a log gave: the QSO count, or the error with the row and line that failed.
struct Outcome {
  int qsos = 0;
  std::string error;
  int row = 0;
  int line = 0;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << "{" << o.qsos << " QSOs, error '" << o.error << "' at row " << o.row << ", line "
             << o.line << "}";
}

// Fails every write.
class FailingSink : public ByteSink {
 public:
  void Write(std::string_view) override { throw StreamWriteError(); }
};

// Small logs are read in slices of a few bytes, so that every boundary is crossed.
Outcome Export(const std::string& log, ByteSink& sink, const char* code_page = "utf-8") {
  Outcome outcome;
  const CodePage page(code_page);
  try {
    LogLineReader reader(test::MemoryFile(log), u"memory", page,
                         log.size() < 4096 ? 5 : LogLineReader::kSliceBytes);
    LogQsos qsos(reader);
    outcome.qsos = ExportAdif(qsos, LocaleSettings(), page, sink);
  } catch (const ConversionError& error) {
    outcome = {0, error.what(), error.row(), error.line()};
  } catch (const Error& error) {
    outcome.error = error.what();
  }
  return outcome;
}

constexpr char kQso[] = "2020-08-09,10:15:30,2020-08-09,10:16:45,N0CALL,FN42,14.074000,FT8,-08,-12";

std::string Lines(std::initializer_list<std::string> lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

TEST(ExportAdif, ReadErrorsThenNoQsoThenNothingToConvertThenTheFirstFailingQso) {
  const std::string qso = kQso;
  const std::string no_mapping(test::kNoMapping);
  const struct {
    const char* what;
    std::string log;
    Outcome outcome;
  } cases[] = {
      {"typical lines, newer fields, blank lines",
       Lines({qso + ",50,tnx QSO,Anna", "", qso + ",,,,SAT,QO-100,,", "  "}),
       {2, "", 0, 0}},
      {"a bad time in the second QSO, on line 4",
       Lines({qso, "", "  ", "2020-08-09,24:00,2020-08-09,x,A", qso}),
       {0, test::NotATime("24:00"), 2, 4}},
      {"the first of two failing QSOs",
       Lines({"2020-08-09,25:00", "2020-13-01"}),
       {0, test::NotATime("25:00"), 1, 1}},
      {"no text in the columns read",
       Lines({",,,", " , ", ",,,,,,,,,,,,,,x"}),
       {0, test::kNothingToConvert, 0, 0}},
      {"an empty QSO among others fails",
       Lines({qso, ",,,", qso}),
       {0, test::NotAnInteger(""), 2, 2}},
      {"no QSO line", Lines({"", "   "}), {0, test::kNoQsoLines, 0, 0}},
      {"an empty log", "", {0, test::kNoQsoLines, 0, 0}},
      {"a UTF-16 mark and one byte", "\xFF\xFE\x41", {0, no_mapping, 0, 0}},
      {"a line that is not UTF-8 is a QSO like any other",
       "\xEF\xBB\xBF" + Lines({qso, "\xFF"}),
       {0, test::MessageOf([] { test::AdifDateOf(u"\uFFFD"); }), 2, 2}},
      // Within a record the four conversions that can fail run in a fixed order.
      {"DATE_ON before TIME_ON",
       Lines({"20200809,24:00,2020-08-09,10:16:45,N0CALL"}),
       {0, test::MessageOf([] { test::AdifDateOf(u"20200809"); }), 1, 1}},
      {"TIME_ON before DATE_OFF",
       Lines({"2020-08-09,24:00,2020-aug-09,10:16:45,N0CALL"}),
       {0, test::NotATime("24:00"), 1, 1}},
      {"DATE_OFF before TIME_OFF",
       Lines({"2020-08-09,10:15:30,2020-13-01,x,N0CALL"}),
       {0, test::MessageOf([] { test::AdifDateOf(u"2020-13-01"); }), 1, 1}},
      {"a TIME_OFF in row 2 before a DATE_ON in row 4",
       Lines({qso, "2020-08-09,10:15:30,2020-08-09,10:60", qso, "09.08.2020," + qso.substr(11)}),
       {0, test::NotATime("10:60"), 2, 2}},
  };
  for (const auto& c : cases) {
    test::StringSink sink;
    EXPECT_EQ(Export(c.log, sink), c.outcome) << c.what;
    if (!c.outcome.error.empty()) {
      EXPECT_EQ(sink.bytes(), "") << c.what;
    }
  }
}

TEST(ExportAdif, TheOutputFailsLastOfAll) {
  FailingSink failing;
  EXPECT_EQ(Export(Lines({kQso}), failing), (Outcome{0, test::kStreamWriteError, 0, 0}));
  EXPECT_EQ(Export(Lines({kQso, "x"}), failing), (Outcome{0, test::NotAnInteger(""), 2, 2}));
  // Written out a buffer at a time: the sink fails long before the failing QSO is read.
  std::string many;
  for (int i = 0; i < 20000; ++i) many += Lines({kQso});
  EXPECT_EQ(Export(many + "x", failing), (Outcome{0, test::NotAnInteger(""), 20001, 20001}));
  // A line that is not UTF-8 is read all the same, and fails as a QSO.
  EXPECT_EQ(Export("\xEF\xBB\xBF" + many + "\xFF", failing),
            (Outcome{0, test::MessageOf([] { test::AdifDateOf(u"\uFFFD"); }), 20001, 20001}));
}

// Enough records to pass through the buffer many times, with characters that each code page
// has, mends (Ő becomes O) or lacks (a pair becomes one "?"): the file is each line encoded in
// the code page, a line at a time as a stateful code page needs.
TEST(ExportAdif, WritesEveryRecordThroughTheBufferOfAnyCodePage) {
  std::string log;
  Text text = u"WSJT-X ADIF Export\r\n<eoh>\r\n";
  for (int i = 0; i < 20000; ++i) {
    const std::string number = std::to_string(i);
    log += std::string(kQso) + ",5,Gr\xC3\xBC\xC3\x9F" + "e " + number +
           ",\xD0\x96\xC5\x90\xF0\x9F\x98\x80\r\n";
    text +=
        u"<call:6>N0CALL<gridsquare:4>FN42<mode:3>FT8<rst_sent:3>-08<rst_rcvd:3>-12"
        u"<qso_date:8>20200809<time_on:6>101530<qso_date_off:8>20200809<time_off:6>101645"
        u"<band:3>20m<freq:9>14.074000<tx_pwr:1>5<comment:" +
        Ascii(std::to_string(6 + number.size())) + u">Grüße " + Ascii(number) +
        u"<name:#>ЖŐ\U0001F600<eor>\r\n";
  }
  for (const char* name : {"utf-8", "windows-1252", "windows-1251", "shift_jis", "ISO-2022-JP"}) {
    SCOPED_TRACE(name);
    const CodePage page(name);
    std::string expected = page.IsUtf8() ? std::string(kUtf8Mark) : "";
    CodePageEncoder encoder(page);
    // The length counts what is written: the pair is one "?" where the code page lacks it.
    Text lines = text;
    for (std::size_t at = 0; (at = lines.find(u"<name:#>", at)) != Text::npos;) {
      lines[at + 6] = page.IsUtf8() ? u'4' : u'3';
    }
    std::size_t start = 0;
    while (start < lines.size()) {
      const std::size_t end = lines.find(u"\r\n", start) + 2;
      encoder.Append(TextView(lines).substr(start, end - start), expected);
      start = end;
    }
    test::StringSink encoded;
    LogLineReader reader(test::MemoryFile(log), u"memory", CodePage("utf-8"));
    LogQsos qsos(reader);
    EXPECT_EQ(ExportAdif(qsos, LocaleSettings(), page, encoded), 20000);
    EXPECT_TRUE(encoded.bytes() == expected)
        << encoded.bytes().size() << " bytes, expected " << expected.size();
  }
}

TEST(ExportAdif, ListsEveryFailureWhenAskedAndWritesTheRest) {
  const CodePage utf8("utf-8");
  LogLineReader reader(test::MemoryFile(Lines({"x", kQso, "", "2020-08-09,24:00"})), u"memory",
                       utf8);
  LogQsos qsos(reader);
  test::StringSink sink;
  std::vector<ConversionError> failures;
  EXPECT_EQ(ExportAdif(qsos, LocaleSettings(), utf8, sink, &failures), 3);
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].what(), test::NotAnInteger(""));
  EXPECT_EQ(failures[0].line(), 1);
  EXPECT_EQ(failures[1].what(), test::NotATime("24:00"));
  EXPECT_EQ(failures[1].row(), 3);
  EXPECT_EQ(failures[1].line(), 4);
  EXPECT_NE(sink.bytes().find("<call:6>N0CALL"), std::string::npos);
}

// Every conversion of a QSO runs before any of its fields is written, so a QSO that fails adds
// nothing, not even the fields before its bad value.
TEST(ExportAdif, AFailingQsoAddsNothing) {
  const QsoTable table = test::TableOfRows(
      {test::kTypicalRow, test::With(test::kFt4Row, kTimeOff, u"10:60"), test::kTypicalRow});
  test::StringSink sink;
  TableQsos qsos(table);
  std::vector<ConversionError> failures;
  EXPECT_EQ(ExportAdif(qsos, LocaleSettings(), CodePage("windows-1252"), sink, &failures), 3);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].what(), test::NotATime("10:60"));
  EXPECT_EQ(failures[0].row(), 2);
  const std::string line = Utf16ToUtf8(test::kTypicalLine) + "\r\n";
  EXPECT_EQ(sink.bytes(), test::kAdifHeader + line + line);
}

TEST(ExportAdif, TheRowsOfATableCarryTheirLogLines) {
  const QsoTable table = test::LoadedTable({u"", Ascii(kQso), u"2020-08-09,24:00"});
  test::StringSink sink;
  try {
    TableQsos qsos(table);
    ExportAdif(qsos, LocaleSettings(), CodePage("utf-8"), sink);
    ADD_FAILURE() << "no error";
  } catch (const ConversionError& error) {
    EXPECT_EQ(error.row(), 2);
    EXPECT_EQ(error.line(), 3);
  }
}

TEST(ExportAdif, NothingToConvertWhenNoQsoHoldsTextInTheColumnsRead) {
  const Text e;  // an empty field
  const struct Case {
    const char* what;
    std::vector<std::vector<Text>> rows;
    bool nothing;
  } cases[] = {
      {"no QSO", {}, true},
      {"a QSO without fields", {{}}, true},
      {"one QSO", {{e, e, e, e, u"N0CALL"}}, false},
      {"a blank name", {{e, e, e, e, e, e, e, e, e, e, e, e, u" "}}, false},
      {"text in the third of three", {{e}, {e, e, e}, {u"2020-08-09"}}, false},
      {"text past column 12 only",
       {{e, e, e, e, e, e, e, e, e, e, e, e, e, u"SAT", e, e, e, e, e, e, u"x"}},
       true},
      {"empty fields only", {{e, e, e, e, e, e, e, e, e, e, e, e, e}, {e, e}}, true},
  };
  for (const Case& c : cases) {
    const QsoTable table = test::TableOfRows(c.rows);
    EXPECT_EQ(test::MessageOf([&] { test::AdifOf(table); }) == test::kNothingToConvert, c.nothing)
        << c.what;
  }
}

// The records stream into the temporary file beside the target; a write that fails on the way
// leaves the old file as it was and no other file behind.
TEST(ExportAdif, AFailedWriteOnTheWayLeavesTheExistingFile) {
  const test::TempDir folder;
  const std::filesystem::path file = folder.Write("wsjtx_log.adi", "old");
  std::string log;
  for (int i = 0; i < 20000; ++i) log += Lines({kQso});
  std::size_t written = 0;
  const WriteFunction full_disk = [&](int fd, const void* data, std::size_t size) -> ssize_t {
    if (written > 1000000) {
      errno = ENOSPC;
      return -1;
    }
    written += size;
    return SystemWrite(fd, data, size);
  };
  EXPECT_EQ(test::MessageOf([&] {
              AtomicFile out(file, full_disk);
              LogLineReader reader(test::MemoryFile(log), u"memory", CodePage("windows-1252"));
              LogQsos qsos(reader);
              ExportAdif(qsos, LocaleSettings(), CodePage("windows-1252"), out);
              out.Commit();
            }),
            test::kStreamWriteError);
  EXPECT_GT(written, 1000000u);
  EXPECT_EQ(test::ReadBytes(file), "old");
  EXPECT_EQ(test::FolderNames(folder.path()), std::vector<std::string>{"wsjtx_log.adi"});
}

}  // namespace
}  // namespace tavrin
