/*
 * Runs the ADIF export of a four-QSO log through a sieve that decides which QSOs reach the output.
 * The merge tests pair the log with an ADIF text held in memory: its records come out first, then
 * the QSOs it lacks. The last test fills an index from the same ADIF text and exports only what
 * the index does not hold. Log and ADIF overlap on purpose in letter case, time precision and a
 * repeated QSO, so matching has to be looser than equality.
 */
#include "write/AdifMerge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "read/LogQsos.h"
#include "support/Adif.h"
#include "support/Logs.h"
#include "support/MessageOf.h"
#include "write/AdifExport.h"

namespace tavrin {
namespace {

// Four QSOs; the second is FT4, the third is the first logged again a minute later.
constexpr char kLog[] =
    "2020-08-09,10:15:30,2020-08-09,10:16:45,K1AB,FN42,14.074000,FT8,-08,-12,,,\n"
    "2020-08-09,10:20:00,2020-08-09,10:21:00,W1AW,FN31,7.047500,FT4,+02,-05,,,\n"
    "2020-08-09,10:16:40,2020-08-09,10:16:45,K1AB,FN42,14.074000,FT8,-08,-12,,,\n"
    "2020-08-10,08:00:00,2020-08-10,08:01:30,N0CALL,EM12,14.074000,FT8,-10,-15,100,,\n";

// WSJT-X's own file: the first QSO with what the log lacks, W1AW as an older file wrote FT4,
// and a QSO the log lacks.
constexpr char kAdif[] =
    "ADIF Export\n<adif_ver:5>3.1.1\n<EOH>\n"
    "<call:4>k1ab <gridsquare:4>FN42 <mode:3>FT8 <qso_date:8>20200809 <time_on:6>101530 "
    "<band:3>20m <station_callsign:5>DF7CB <my_gridsquare:6>JO31hi <eor>\n"
    "<CALL:4>W1AW <MODE:3>FT4 <QSO_DATE:8>20200809 <TIME_ON:4>1020 <FREQ:8>7.047500 <EOR>\n"
    "<call:5>DL1XX <mode:3>FT8 <qso_date:8>20200801 <time_on:6>120000 <band:3>40m <eor>\n";

struct Merge {
  std::size_t kept = 0;
  // Positions in the log, counted from 1: the N0CALL QSO on the fourth line gives 4.
  std::vector<int> added;
};

// The options keep only a pointer, so the sieve must outlive the export that uses them.
ExportOptions WithSieve(RecordSieve& sieve) {
  ExportOptions options(CodePage("utf-8"));
  options.sieve = &sieve;
  return options;
}

// Merges the log with the ADIF file into `sink`.
Merge Merged(const std::string& log, const std::string& adif, test::StringSink& sink) {
  LogLineReader log_reader(test::MemoryFile(log), u"wsjtx.log", CodePage("utf-8"));
  LogQsos qsos(log_reader);
  AdifReader adif_reader(test::MemoryFile(adif), "wsjtx_log.adi", CodePage("utf-8"));
  MergeSieve sieve(adif_reader, "wsjtx_log.adi");
  ExportAdif(qsos, sink, WithSieve(sieve)).ThrowFailure();
  // Read after the export, since the sieve learns what was added only while the QSOs pass through
  // it.
  return {sieve.Kept(), sieve.AddedLines()};
}

TEST(AdifMerge, KeepsEveryRecordAsItWasAndAddsTheQsosItLacks) {
  test::StringSink sink;
  const Merge merge = Merged(kLog, kAdif, sink);
  EXPECT_EQ(merge.kept, 3u);
  EXPECT_EQ(merge.added, (std::vector<int>{4}));
  const std::string& out = sink.bytes();
  const std::vector<std::string> lines = [&] {
    std::vector<std::string> split;
    // Text after the last line end would be dropped here.
    for (std::size_t at = 0, end; (end = out.find("\r\n", at)) != std::string::npos; at = end + 2) {
      split.push_back(out.substr(at, end - at));
    }
    return split;
  }();
  // Stops the test before lines[5] could be read out of range.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "\xEF\xBB\xBFWSJT-X ADIF Export");
  EXPECT_EQ(lines[1], "<eoh>");
  EXPECT_EQ(lines[2],
            "<call:4>k1ab<gridsquare:4>FN42<mode:3>FT8<qso_date:8>20200809<time_on:6>101530"
            "<band:3>20m<station_callsign:5>DF7CB<my_gridsquare:6>JO31hi<eor>");
  // Tag case and the four-digit time survive; only the blanks between fields go and the end tag
  // turns lower case.
  EXPECT_EQ(lines[3],
            "<CALL:4>W1AW<MODE:3>FT4<QSO_DATE:8>20200809<TIME_ON:4>1020<FREQ:8>7.047500<eor>");
  EXPECT_TRUE(lines[5].starts_with("<call:6>N0CALL<gridsquare:4>EM12<mode:3>FT8")) << lines[5];
}

TEST(AdifMerge, RefusesAFileWithoutRecordsBeforeWritingAnyQso) {
  test::StringSink sink;
  EXPECT_EQ(test::MessageOf([&] { Merged(kLog, kLog, sink); }),
            "No ADIF record in \"" + std::filesystem::absolute("wsjtx_log.adi").string() +
                "\"; it does not look like an ADIF file");
  // Not even the byte order mark or header may be written before the refusal.
  EXPECT_TRUE(sink.bytes().empty());
}

TEST(AdifMerge, LeavesOutWhatTheIndexedFilesHold) {
  QsoIndex index;
  AdifReader first(test::MemoryFile(kAdif), "a.adi", CodePage("utf-8"));
  EXPECT_EQ(AddToIndex(first, index), 3u);
  NotInSieve sieve(std::move(index));
  LogLineReader log_reader(test::MemoryFile(kLog), u"wsjtx.log", CodePage("utf-8"));
  LogQsos qsos(log_reader);
  test::StringSink sink;
  const Findings found = ExportAdif(qsos, sink, WithSieve(sieve));
  found.ThrowFailure();
  // Counts the QSOs read, including the three the sieve held back.
  EXPECT_EQ(found.qsos, 4);
  EXPECT_EQ(sieve.AddedLines(), (std::vector<int>{4}));
  // Two header lines and one record.
  EXPECT_EQ(std::count(sink.bytes().begin(), sink.bytes().end(), '\n'), 3);
}

}  // namespace
}  // namespace tavrin
