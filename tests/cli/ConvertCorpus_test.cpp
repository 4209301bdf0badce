// Converts real WSJT-X logs and compares the result with the ADIF that WSJT-X itself wrote
// for the same QSOs, where the corpus holds such a pair that matches record for record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "support/AdiReader.h"
#include "support/ProcessRun.h"
#include "support/RunConverter.h"
#include "support/TempDir.h"
#include "text/CodePage.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::AdiRecord;

// The fields both write, without the empty ones (WSJT-X leaves some out where Tavrin writes
// them empty) and without trailing blanks, which the log reader drops from a field and
// WSJT-X keeps ("QDX Vertical ").
AdiRecord Comparable(const AdiRecord& record) {
  static const std::set<std::string> kFields = {
      "call",    "gridsquare",   "submode",  "mode",     "rst_sent", "rst_rcvd", "qso_date",
      "time_on", "qso_date_off", "time_off", "band",     "freq",     "tx_pwr",   "comment",
      "name",    "prop_mode",    "sat_name", "sat_mode", "freq_rx"};
  AdiRecord comparable;
  for (const auto& [name, value] : record) {
    Text trimmed = value;
    while (!trimmed.empty() && trimmed.back() == u' ') trimmed.pop_back();
    if (kFields.contains(name) && !trimmed.empty()) comparable[name] = trimmed;
  }
  return comparable;
}

// True where two records differ in TX_PWR alone, WSJT-X's holding the power as typed with a
// unit ("75W") and ours the watts ADIF takes ("75").
bool DifferInThePowerInWattsAlone(AdiRecord ours, AdiRecord theirs) {
  if (!ours.contains("tx_pwr") || !theirs.contains("tx_pwr")) return false;
  const Text typed = theirs.at("tx_pwr");
  if (typed != ours.at("tx_pwr") + u"W") return false;
  ours.erase("tx_pwr");
  theirs.erase("tx_pwr");
  return ours == theirs;
}

// What converting a log of the corpus says, beyond the summary: only stevenmburns_wsjtx-logs_1
// holds powers with a unit ("75W") and powers that are no number ("100% EFLW", the rig and
// antenna typed where WSJT-X asks for the power).
std::string NotesOfCorpusLog(const std::string& stem, const fs::path& log) {
  if (stem != "stevenmburns_wsjtx-logs_1") return "";
  return "tavrin-convert: " + log.string() +
         ": 15 QSOs give the power with a unit (lines 1, 2, 3, 4, 5 and 10 more); written in "
         "watts, as ADIF wants.\n"
         "tavrin-convert: " +
         log.string() +
         ": 555 QSOs hold values that logbooks may refuse (lines 16, 17, 18, 19, 20 and 550 "
         "more); --check names them.\n";
}

std::vector<AdiRecord> ReadAdiFile(const fs::path& file) {
  std::string bytes = test::ReadBytes(file);
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  auto records = test::ReadAdi(CodePage("utf-8").Decode(bytes));
  EXPECT_TRUE(records.has_value()) << file << " is not well-formed ADI";
  return records.value_or(std::vector<AdiRecord>{});
}

TEST(ConvertCorpus, MatchesTheAdifWsjtxWroteForTheSameLog) {
  const fs::path corpus = TAVRIN_CORPUS_DIR;
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  const test::TempDir dir;
  const fs::path out = dir / "out.adi";
  for (const char* stem : {"stevenmburns_wsjtx-logs_1", "lcgreenwald_pi-scripts_2",
                           "lcgreenwald_pi-scripts_3", "df7cb_df7cb-log_2"}) {
    const fs::path log = corpus / (std::string(stem) + ".log");
    if (!fs::exists(log)) continue;
    const test::ProcessResult result = test::RunConverter(log, out);
    ASSERT_EQ(result.exit_code, 0) << stem << ": " << result.err;
    EXPECT_EQ(result.err, NotesOfCorpusLog(stem, log)) << stem;
    const std::vector<AdiRecord> ours = ReadAdiFile(out);
    const std::vector<AdiRecord> theirs = ReadAdiFile(corpus / (std::string(stem) + ".adi"));
    ASSERT_EQ(ours.size(), theirs.size()) << stem;
    int differing = 0;
    int in_watts = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
      const AdiRecord mine = Comparable(ours[i]);
      const AdiRecord wsjtx = Comparable(theirs[i]);
      if (DifferInThePowerInWattsAlone(mine, wsjtx)) {
        ++in_watts;
      } else if (mine != wsjtx && ++differing <= 3) {
        ADD_FAILURE() << stem << " record " << i + 1;
      }
    }
    EXPECT_EQ(differing, 0) << stem;
    EXPECT_EQ(in_watts, std::string(stem) == "stevenmburns_wsjtx-logs_1" ? 15 : 0) << stem;
  }
}

TEST(ConvertCorpus, SatelliteQsosCarryTheFieldsWsjtxWrote) {
  // A log of 13-, 14- and 17-field lines whose ADIF holds the same QSOs with some hand edits,
  // so each satellite QSO is matched with WSJT-X's by call, date and time.
  const fs::path corpus = TAVRIN_CORPUS_DIR;
  const fs::path log = corpus / "df7cb_df7cb-log_1.log";
  if (!fs::exists(log)) GTEST_SKIP() << "no " << log;
  const test::TempDir dir;
  const fs::path out = dir / "out.adi";
  const test::ProcessResult result = test::RunConverter(log, out);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  std::multimap<Text, AdiRecord> theirs;
  for (const AdiRecord& record : ReadAdiFile(corpus / "df7cb_df7cb-log_1.adi")) {
    theirs.emplace(record.at("call") + u" " + record.at("qso_date") + u" " + record.at("time_on"),
                   Comparable(record));
  }
  int checked = 0;
  for (const AdiRecord& record : ReadAdiFile(out)) {
    if (!record.contains("prop_mode")) continue;
    ++checked;
    const auto [first, last] = theirs.equal_range(record.at("call") + u" " + record.at("qso_date") +
                                                  u" " + record.at("time_on"));
    bool found = false;
    for (auto it = first; it != last; ++it) found = found || it->second == Comparable(record);
    EXPECT_TRUE(found) << Utf16ToUtf8(record.at("call") + u" " + record.at("qso_date"));
  }
  EXPECT_GT(checked, 1000);
}

// Real logs hold their fields where WSJT-X put them, so none gets a note about more fields:
// not with --check, which lists every such line, nor when converting.
TEST(ConvertCorpus, NoRealLineHasMoreFieldsThanItsLayout) {
  const fs::path corpus = TAVRIN_CORPUS_DIR;
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  const test::TempDir dir;
  int logs = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (entry.path().extension() != ".log") continue;
    ++logs;
    const std::string name = entry.path().filename().string();
    const test::ProcessResult check = test::RunProcess(
        {TAVRIN_CONVERT_PATH, "--check", "--codepage", "utf-8", entry.path().string()});
    EXPECT_EQ(check.out.find("more fields"), std::string::npos) << name << ": " << check.out;
    EXPECT_EQ(check.err.find("more fields"), std::string::npos) << name << ": " << check.err;
    const test::ProcessResult converted = test::RunConverter(entry.path(), dir / "out.adi");
    if (converted.exit_code == 0) {
      EXPECT_EQ(converted.err, NotesOfCorpusLog(entry.path().stem().string(), entry.path()))
          << name;
    }
    // The one log that is no QSO log fails; --check says why, line by line, and sums up.
    if (check.exit_code != 0) {
      EXPECT_NE(check.err.find("does not look like a WSJT-X log"), std::string::npos) << name;
    } else {
      EXPECT_TRUE(check.out.starts_with("checked ")) << name;
    }
  }
  EXPECT_GE(logs, 10);
}

}  // namespace
}  // namespace tavrin
