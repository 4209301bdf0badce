#include "write/AdifExport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "Error.h"
#include "convert/DateToAdif.h"
#include "read/FindingWords.h"
#include "read/LogQsos.h"
#include "read/TableQsos.h"
#include "support/Adif.h"
#include "support/AdifDate.h"
#include "support/Encode.h"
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
    const Findings found = ExportAdif(qsos, sink, ExportOptions(page));
    found.ThrowFailure();
    outcome.qsos = found.qsos;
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
       Lines({",,,", " , ", ",,,,,,,,,,,,,SAT,,,x"}),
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

// Lines that once reached the ADIF file wrong, or silently: each case is a log of a whole QSO
// and then the line, read in UTF-8 and written in the case's code page. What the record holds
// (encoded in that code page) and every note, with its line, as --check says it.
TEST(ExportAdif, WritesWhatWasTypedAndNotesWhatLogbooksRefuse) {
  const std::string sat =
      "2025-03-25,13:57:15,2025-03-25,13:58:11,3B9DJ,MH10,2400.042227,FT8,-04,+01";
  const std::string whole = std::string(kQso) + ",50,tnx,Anna";
  struct Case {
    const char* what;
    std::string line;
    Text record;  // a part of the line's record; empty where the line is no QSO
    std::vector<Text> notes;
    const char* code_page = "utf-8";
  };
  const Text cut = u"cut short; a log being written or a crash leaves it";
  const Text more = u" fields, more than WSJT-X writes; COMMENT holds fields ";
  const Text refuse = u"; logbooks may refuse it";
  const std::vector<Case> cases = {
      {"cut short in the mode", std::string(kQso).substr(0, 64), u"", {cut}},
      {"cut short in the date", "2023-01-0", u"", {cut}},
      {"cut short after the reports", std::string(kQso) + ",", u"", {cut}},
      {"commas in the comment",
       std::string(kQso) + ",5,tnx, 73, good luck,Hans",
       u"<comment:18>tnx, 73, good luck<name:4>Hans<eor>",
       {u"15" + more + u"12 to 14, commas included: 'tnx, 73, good luck'."}},
      {"a comma in the name and a propagation mode",
       std::string(kQso) + ",5,tnx,Hans, Jr,EME",
       u"<comment:8>tnx,Hans<name:2>Jr<prop_mode:3>EME<eor>",
       {u"15" + more + u"12 to 13, commas included: 'tnx,Hans'."}},
      {"a comma in a satellite QSO's comment",
       sat + ",,73, tnx,,SAT,QO-100,,10489.55",
       u"<comment:7>73, tnx<prop_mode:3>SAT<sat_name:6>QO-100<freq_rx:8>10489.55<band_rx:3>3cm",
       {u"18" + more + u"12 to 13, commas included: '73, tnx'."}},
      {"a satellite QSO across bands",
       sat + ",,,,SAT,QO-100,,10489.55",
       u"<band:4>13cm<freq:11>2400.042227<prop_mode:3>SAT<sat_name:6>QO-100<freq_rx:8>10489.55"
       u"<band_rx:3>3cm<eor>",
       {}},
      {"a power in watts",
       std::string(kQso) + ",10W,,",
       u"<tx_pwr:2>10<eor>",
       {u"power '10W' is written as 10, in watts"}},
      {"in kilowatts",
       std::string(kQso) + ",1kW,,",
       u"<tx_pwr:4>1000<eor>",
       {u"power '1kW' is written as 1000, in watts"}},
      {"in milliwatts",
       std::string(kQso) + ",500mW,,",
       u"<tx_pwr:3>0.5<eor>",
       {u"power '500mW' is written as 0.5, in watts"}},
      {"a blank and a lower case unit",
       std::string(kQso) + ",5 w,,",
       u"<tx_pwr:1>5<eor>",
       {u"power '5 w' is written as 5, in watts"}},
      {"a power of no number",
       std::string(kQso) + ",QRP,,",
       u"<tx_pwr:3>QRP<eor>",
       {u"power 'QRP'"
        u" is not a number" +
        refuse}},
      {"a plain power", std::string(kQso) + ",100,,", u"<tx_pwr:3>100<eor>", {}},
      {"an exponent",
       "2020-08-09,10:15:30,2020-08-09,10:16:45,N0CALL,FN42,1.4074e1,FT8,,",
       u"<band:0><freq:8>1.4074e1",
       {u"frequency '1.4074e1' is not a number" + refuse}},
      {"a plus",
       "2020-08-09,10:15:30,2020-08-09,10:16:45,N0CALL,FN42,+14.074,FT8,,",
       u"<band:0><freq:7>+14.074",
       {u"frequency '+14.074' is not a number" + refuse}},
      {"below zero",
       "2020-08-09,10:15:30,2020-08-09,10:16:45,N0CALL,FN42,-14.074,FT8,,",
       u"<band:0><freq:7>-14.074",
       {u"frequency '-14.074' is not above zero" + refuse}},
      {"a receive frequency of no number",
       sat + ",,,,SAT,QO-100,,X4",
       u"<freq_rx:2>X4<eor>",
       {u"receive frequency 'X4' is not a number" + refuse}},
      {"nearest letters in US-ASCII",
       std::string(kQso) + ",,,J\xC3\xBCrgen",
       u"<name:6>Jurgen<eor>",
       {u"US-ASCII cannot hold 1 character of NAME, written as their nearest letters."},
       "US-ASCII"},
      {"nearest letters in KOI8-R",
       std::string(kQso) + ",,\xC3\xA9\xC3\xA0\xC3\xB1\xC3\xA7,",
       u"<comment:4>eanc<eor>",
       {u"KOI8-R cannot hold 4 characters of COMMENT, written as their nearest letters."},
       "KOI8-R"},
      {"a length in bytes in a multi-byte code page",
       std::string(kQso) + ",,\xD0\x94\xD0\x96,",
       u"<comment:4>ДЖ<eor>",
       {},
       "shift_jis"},
      {"JTTY",
       "2026-01-01,10:15:30,2026-01-01,10:16:45,N0CALL,FN42,14.080,JTTY,,",
       u"<submode:4>JTTY<mode:4>MFSK<rst_sent:0>",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CodePage page(c.code_page);
    std::vector<Text> notes;
    ExportOptions options(page);
    options.listener = [&](const Finding& finding) {
      EXPECT_EQ(finding.line, 2);
      notes.push_back(LineNote(finding));
    };
    test::StringSink sink;
    // A line cut short is the last, without its line end.
    const std::string log = whole + "\r\n" + c.line + (c.record.empty() ? "" : "\r\n");
    LogLineReader reader(test::MemoryFile(log), u"memory", CodePage("utf-8"));
    LogQsos qsos(reader);
    const Findings found = ExportAdif(qsos, sink, options);
    EXPECT_FALSE(found.failure);
    EXPECT_EQ(found.qsos, c.record.empty() ? 1 : 2);
    EXPECT_EQ(notes, c.notes);
    if (!c.record.empty()) {
      EXPECT_NE(sink.bytes().find(test::Encode(page, c.record)), std::string::npos) << sink.bytes();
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
  EXPECT_EQ(Export(many + "x\n", failing), (Outcome{0, test::NotAnInteger(""), 20001, 20001}));
  // A line that is not UTF-8 is read all the same, and fails as a QSO.
  EXPECT_EQ(Export("\xEF\xBB\xBF" + many + "\xFF\n", failing),
            (Outcome{0, test::MessageOf([] { test::AdifDateOf(u"\uFFFD"); }), 20001, 20001}));
}

// Enough records to pass through the buffer many times, with characters that each code page
// has, mends (Ő becomes O) or lacks (a pair becomes one "?"). A length counts the UTF-16 code
// units of the value in UTF-8, as WSJT-X counts them, and its bytes in any other code page, as
// a reader of that code page counts them.
TEST(ExportAdif, WritesEveryRecordThroughTheBufferOfAnyCodePage) {
  std::string log;
  for (int i = 0; i < 20000; ++i) {
    log += std::string(kQso) + ",5,Gr\xC3\xBC\xC3\x9F" + "e " + std::to_string(i) +
           ",\xD0\x96\xC5\x90\xF0\x9F\x98\x80\r\n";
  }
  for (const char* name : {"utf-8", "windows-1252", "windows-1251", "shift_jis", "gb18030"}) {
    SCOPED_TRACE(name);
    const CodePage page(name);
    CodePageEncoder encoder(page);
    const auto field = [&](const char* tag, TextView value) {
      std::string bytes;
      encoder.Append(value, bytes);
      const std::size_t length = page.IsUtf8() ? value.size() : bytes.size();
      return "<" + std::string(tag) + ":" + std::to_string(length) + ">" + bytes;
    };
    std::string expected = page.IsUtf8() ? std::string(kUtf8Mark) : "";
    expected += "WSJT-X ADIF Export\r\n<eoh>\r\n";
    for (int i = 0; i < 20000; ++i) {
      expected +=
          "<call:6>N0CALL<gridsquare:4>FN42<mode:3>FT8<rst_sent:3>-08<rst_rcvd:3>-12"
          "<qso_date:8>20200809<time_on:6>101530<qso_date_off:8>20200809<time_off:6>101645"
          "<band:3>20m<freq:9>14.074000<tx_pwr:1>5" +
          field("comment", u"Grüße " + Ascii(std::to_string(i))) + field("name", u"ЖŐ\U0001F600") +
          "<eor>\r\n";
    }
    test::StringSink encoded;
    LogLineReader reader(test::MemoryFile(log), u"memory", CodePage("utf-8"));
    LogQsos qsos(reader);
    const Findings found = ExportAdif(qsos, encoded, ExportOptions(page));
    EXPECT_FALSE(found.failure);
    EXPECT_EQ(found.qsos, 20000);
    EXPECT_TRUE(encoded.bytes() == expected)
        << encoded.bytes().size() << " bytes, expected " << expected.size();
  }
}

// A QSO that failed: its message, row and line.
struct Failed {
  std::string message;
  int row;
  int line;
  bool operator==(const Failed&) const = default;
};

void PrintTo(const Failed& f, std::ostream* os) {
  *os << "{'" << f.message << "', row " << f.row << ", line " << f.line << "}";
}

// The QSOs that fail, heard as they are found, where every failure is a finding.
std::vector<Failed> EveryFailure(QsoSource& qsos, const CodePage& page, ByteSink& sink) {
  std::vector<Failed> failed;
  ExportOptions options(page);
  options.every_failure = true;
  options.listener = [&](const Finding& finding) {
    if (finding.kind != FindingKind::kFailed) return;
    failed.push_back({finding.failure->what(), finding.row, finding.line});
  };
  const Findings found = ExportAdif(qsos, sink, options);
  EXPECT_FALSE(found.failure);
  EXPECT_EQ(found.Lines(FindingKind::kFailed).count(), failed.size());
  return failed;
}

TEST(ExportAdif, ListsEveryFailureWhenAskedAndWritesTheRest) {
  const CodePage utf8("utf-8");
  LogLineReader reader(test::MemoryFile(Lines({"x", kQso, "", "2020-08-09,24:00"})), u"memory",
                       utf8);
  LogQsos qsos(reader);
  test::StringSink sink;
  const std::vector<Failed> failures = EveryFailure(qsos, utf8, sink);
  EXPECT_EQ(failures,
            (std::vector<Failed>{{test::NotAnInteger(""), 1, 1}, {test::NotATime("24:00"), 3, 4}}));
  EXPECT_NE(sink.bytes().find("<call:6>N0CALL"), std::string::npos);
}

// Every conversion of a QSO runs before any of its fields is written, so a QSO that fails adds
// nothing, not even the fields before its bad value.
TEST(ExportAdif, AFailingQsoAddsNothing) {
  const QsoTable table = test::TableOfRows(
      {test::kTypicalRow, test::With(test::kFt4Row, kTimeOff, u"10:60"), test::kTypicalRow});
  test::StringSink sink;
  TableQsos qsos(table);
  EXPECT_EQ(EveryFailure(qsos, CodePage("windows-1252"), sink),
            (std::vector<Failed>{{test::NotATime("10:60"), 2, 0}}));
  const std::string line = Utf16ToUtf8(test::kTypicalLine) + "\r\n";
  EXPECT_EQ(sink.bytes(), test::kAdifHeader + line + line);
}

TEST(ExportAdif, TheRowsOfATableCarryTheirLogLines) {
  const QsoTable table = test::LoadedTable({u"", Ascii(kQso), u"2020-08-09,24:00"});
  test::StringSink sink;
  try {
    TableQsos qsos(table);
    ExportAdif(qsos, sink, ExportOptions(CodePage("utf-8"))).ThrowFailure();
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
              ExportAdif(qsos, out, ExportOptions(CodePage("windows-1252"))).ThrowFailure();
              out.Commit();
            }),
            test::kStreamWriteError);
  EXPECT_GT(written, 1000000u);
  EXPECT_EQ(test::ReadBytes(file), "old");
  EXPECT_EQ(test::FolderNames(folder.path()), std::vector<std::string>{"wsjtx_log.adi"});
}

}  // namespace
}  // namespace tavrin
