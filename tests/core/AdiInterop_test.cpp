// Converts every real log of the corpus and compares the result, QSO by QSO, with the ADIF
// file that WSJT-X (or the fork that kept the log) wrote for the same QSOs. Every difference
// must be one listed below with its reason; the agreement is printed per file and per field.
// Where that file gives all its records one station call and grid, the log is converted with
// them, as the user of the converter would, and those two fields are compared too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Error.h"
#include "convert/QsoToAdif.h"
#include "read/LoadLog.h"
#include "read/QsoTable.h"
#include "support/AdiReader.h"
#include "support/Adif.h"
#include "support/TempDir.h"
#include "text/CodePage.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::AdiRecord;

const char* const kFields[] = {"call",      "gridsquare", "mode",    "submode",      "rst_sent",
                               "rst_rcvd",  "qso_date",   "time_on", "qso_date_off", "time_off",
                               "band",      "freq",       "tx_pwr",  "comment",      "name",
                               "prop_mode", "sat_name"};
const char* const kStationFields[] = {"station_callsign", "my_gridsquare"};

// A difference between our record and the reference that the project knows and explains.
// `what` is a field name, or "log only" (a log QSO without a reference record) or
// "adi only" (a reference record without a log QSO); `count` is how many QSOs it touches.
struct KnownDifference {
  const char* file;
  const char* what;
  int count;
  const char* why;
};

const std::vector<KnownDifference> kKnownDifferences = {
    // A lightly curated log: the owner re-saved and edited lines over seven years.
    {"df7cb_df7cb-log_1.log", "log only", 46,
     "37 QSOs of January 2019 whose reference records carry a four-digit time_on (hhmm), so "
     "they cannot match on the time; 4 whose start time the owner edited in one of the files "
     "(G7NJX, OE60RRDXA, and 9H/F5IRO and IW2MLJ set to 00:00:00 in the log); 5 QSOs the "
     "reference does not hold"},
    {"df7cb_df7cb-log_1.log", "adi only", 70,
     "the 37 four-digit and 4 edited records above, and 29 QSOs of October 2025 that the log "
     "does not hold"},
    {"df7cb_df7cb-log_1.log", "mode", 73,
     "FT4 QSOs of April and May 2019: the WSJT-X 2.1 release candidates wrote MODE FT4, before "
     "ADIF made FT4 a submode of MFSK; Tavrin writes MODE MFSK, SUBMODE FT4 as WSJT-X does "
     "since"},
    {"df7cb_df7cb-log_1.log", "submode", 73, "the same 73 early FT4 QSOs, without a SUBMODE"},
    {"df7cb_df7cb-log_1.log", "band", 1,
     "JH6JMM on 21.140723 MHz: the reference says 18m, a hand edit; 15m is right"},
    {"df7cb_df7cb-log_1.log", "time_off", 1,
     "DG8YFM: the log ends the QSO at 16:53:51, the reference at 16:47:51 (an edit)"},
    {"df7cb_df7cb-log_1.log", "gridsquare", 1,
     "PE1HWO: the reference holds JO21, the log no grid (an edit)"},
    {"df7cb_df7cb-log_1.log", "comment", 1, "OG0C: \"via OH5C\" was added to the log later"},
    {"df7cb_df7cb-log_1.log", "tx_pwr", 4,
     "YL2CA and OH1LWZ: \"15 \" with a trailing blank in the reference, \"15\" in the log; "
     "DD7EJ and DL7DJ: a power added to the log later"},
    // JTDX, May to November 2022.
    {"diablowu_jtdx-config_1.log", "adi only", 172,
     "the ADIF file starts earlier: all 172 are dated before the log's first QSO"},
    {"diablowu_jtdx-config_1.log", "comment", 443,
     "JTDX ends a comment with an empty distance in a blank (\"Distance: \"); the log reader "
     "drops the blanks that end an unquoted field"},
    {"dl8obf_RRDXAI-Cluster_1.log", "log only", 1,
     "SM7KOJ at 18:38:30 in the log and at 18:32:15 in the reference (edited by the owner)"},
    {"dl8obf_RRDXAI-Cluster_1.log", "adi only", 3,
     "SM7KOJ, DL2MDQ and SP2FRY at 18:32:15: QSOs the owner removed from the log"},
    {"lcgreenwald_pi-scripts_1.log", "log only", 206,
     "the ADIF file was restarted and holds only the last three QSOs"},
    {"lcgreenwald_pi-scripts_1.log", "tx_pwr", 1, "AI0Y: 30 in the reference, 50 in the log"},
    // JS8Call, a fork: its log line has one field fewer, without COMMENT.
    {"lcgreenwald_pi-scripts_4.log", "comment", 1,
     "N0SUW: the name Paul stands in the log's twelfth field, read as COMMENT"},
    {"lcgreenwald_pi-scripts_4.log", "name", 1, "the same QSO: no thirteenth field, so no NAME"},
    {"lcgreenwald_pi-scripts_4.log", "adi only", 1, "KG6WOX, a QSO that the log does not hold"},
    {"stevenmburns_wsjtx-logs_1.log", "tx_pwr", 44,
     "29 \"QDX Vertical \", which ends in a blank that the log reader drops from the field; "
     "15 powers with a unit, such as \"75W\", which ADIF's TX_PWR takes only as watts, 75"},
    {"stevenmburns_wsjtx-logs_1.log", "gridsquare", 1,
     "JA3BOA: the grid field is a single blank, which the log reader reads as empty"},
};

// A log that the converter refuses, with the reason.
struct KnownRefusal {
  const char* file;
  const char* message;
  const char* why;
};

const KnownRefusal kKnownRefusals[] = {
    {"fahadh4ilyas_Auto-WSJT-X_1.log", "'] ' is not a valid integer value",
     "not a QSO log: an automation tool's run log that happens to be named wsjtx.log"},
};

Text Value(const AdiRecord& record, const std::string& field) {
  const auto it = record.find(field);
  return it == record.end() ? Text() : it->second;
}

std::string Key(const AdiRecord& record) {
  return Utf16ToUtf8(Value(record, "call") + u"|" + Value(record, "qso_date") + u"|" +
                     Value(record, "time_on"));
}

struct Comparison {
  int matched = 0;
  std::map<std::string, int> differences;  // field, "log only" or "adi only" -> QSOs
  std::map<std::string, int> agreements;   // field -> matched QSOs that agree on it
};

Comparison Compare(const std::vector<AdiRecord>& ours, const std::vector<AdiRecord>& theirs,
                   const std::vector<std::string>& fields) {
  std::map<std::string, std::deque<const AdiRecord*>> by_key;
  for (const AdiRecord& record : theirs) by_key[Key(record)].push_back(&record);
  Comparison comparison;
  for (const AdiRecord& record : ours) {
    auto& queue = by_key[Key(record)];
    if (queue.empty()) {
      ++comparison.differences["log only"];
      continue;
    }
    const AdiRecord& reference = *queue.front();
    queue.pop_front();
    ++comparison.matched;
    for (const std::string& field : fields) {
      if (Value(record, field) == Value(reference, field)) {
        ++comparison.agreements[field];
      } else {
        ++comparison.differences[field];
        if (std::getenv("TAVRIN_INTEROP_VERBOSE") != nullptr) {
          std::cout << "  " << Key(record) << " " << field << ": ours '"
                    << Utf16ToUtf8(Value(record, field)) << "', theirs '"
                    << Utf16ToUtf8(Value(reference, field)) << "'\n";
        }
      }
    }
  }
  for (const auto& [key, queue] : by_key) {
    if (!queue.empty()) comparison.differences["adi only"] += static_cast<int>(queue.size());
  }
  return comparison;
}

// The station call and grid of every record, when they are the same for all and not empty.
std::optional<StationFields> OneStation(const std::vector<AdiRecord>& records) {
  if (records.empty()) return std::nullopt;
  const StationFields first{Value(records[0], "station_callsign"),
                            Value(records[0], "my_gridsquare")};
  if (first.callsign.empty() || first.gridsquare.empty()) return std::nullopt;
  for (const AdiRecord& record : records) {
    if (Value(record, "station_callsign") != first.callsign ||
        Value(record, "my_gridsquare") != first.gridsquare) {
      return std::nullopt;
    }
  }
  return first;
}

std::vector<AdiRecord> ConvertLog(const fs::path& log, const StationFields& station = {}) {
  QsoTable table;
  LoadLog(log, table, CodePage("windows-1252"));
  const std::string bytes = test::AdifOf(table, CodePage("utf-8"), LocaleSettings(), station);
  auto records = test::ReadAdi(Utf8ToUtf16(std::string_view(bytes).substr(kUtf8Mark.size())));
  EXPECT_TRUE(records.has_value());
  EXPECT_EQ(records->size(), static_cast<std::size_t>(table.RowCount()));
  return records.value_or(std::vector<AdiRecord>{});
}

void PrintAgreement(const std::string& file, const Comparison& comparison,
                    const std::vector<std::string>& fields, std::size_t ours, std::size_t theirs) {
  std::cout << file << ": " << ours << " QSOs converted, " << theirs << " reference records, "
            << comparison.matched << " matched\n";
  for (const std::string& field : fields) {
    const auto it = comparison.agreements.find(field);
    const int agree = it == comparison.agreements.end() ? 0 : it->second;
    std::cout << "  " << std::left << std::setw(16) << field << std::right << std::setw(6) << agree
              << "/" << comparison.matched << " agree\n";
  }
}

TEST(CorpusInterop, EveryLogConvertsAndAgreesWithTheAdifWrittenForIt) {
  const fs::path corpus = TAVRIN_CORPUS_DIR;
  if (!fs::is_directory(corpus)) {
    GTEST_SKIP() << "no corpus of real logs at " << corpus;
  }
  std::vector<fs::path> logs;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (entry.path().extension() == ".log") logs.push_back(entry.path());
  }
  std::sort(logs.begin(), logs.end());
  ASSERT_FALSE(logs.empty());

  std::map<std::string, std::pair<int, int>> per_field;     // field -> agree, matched
  std::map<std::string, std::map<std::string, int>> found;  // file -> what -> count
  std::vector<std::string> with_station;                    // the logs converted with one
  for (const fs::path& log : logs) {
    const std::string name = log.filename().string();
    SCOPED_TRACE(name);
    std::vector<AdiRecord> ours;
    try {
      ours = ConvertLog(log);
    } catch (const Error& error) {
      const auto refusal =
          std::find_if(std::begin(kKnownRefusals), std::end(kKnownRefusals),
                       [&](const KnownRefusal& known) { return name == known.file; });
      ASSERT_NE(refusal, std::end(kKnownRefusals)) << "refused: " << error.what();
      EXPECT_STREQ(error.what(), refusal->message);
      std::cout << name << ": refused as expected (" << refusal->why << ")\n";
      continue;
    }
    fs::path adi = log;
    adi.replace_extension(".adi");
    if (!fs::exists(adi)) {
      std::cout << name << ": " << ours.size() << " QSOs converted, no reference ADIF\n";
      continue;
    }
    const auto theirs = test::ReadAdi(Utf8ToUtf16(test::ReadBytes(adi)));
    ASSERT_TRUE(theirs.has_value()) << adi;
    std::vector<std::string> fields(std::begin(kFields), std::end(kFields));
    if (const std::optional<StationFields> station = OneStation(*theirs)) {
      ours = ConvertLog(log, *station);
      fields.insert(fields.end(), std::begin(kStationFields), std::end(kStationFields));
      with_station.push_back(name);
    }
    const Comparison comparison = Compare(ours, *theirs, fields);
    PrintAgreement(name, comparison, fields, ours.size(), theirs->size());
    for (const std::string& field : fields) {
      per_field[field].first +=
          comparison.agreements.count(field) ? comparison.agreements.at(field) : 0;
      per_field[field].second += comparison.matched;
    }
    for (const auto& [what, count] : comparison.differences) found[name][what] = count;
  }

  // Nine files carry the station; the two whose records name more than one are compared
  // without it.
  EXPECT_EQ(with_station, (std::vector<std::string>{
                              "df7cb_df7cb-log_2.log", "diablowu_jtdx-config_1.log",
                              "dl8obf_RRDXAI-Cluster_1.log", "lcgreenwald_pi-scripts_1.log",
                              "lcgreenwald_pi-scripts_2.log", "lcgreenwald_pi-scripts_3.log",
                              "lcgreenwald_pi-scripts_4.log"}));

  std::cout << "All files, per field:\n";
  std::vector<std::string> all_fields(std::begin(kFields), std::end(kFields));
  all_fields.insert(all_fields.end(), std::begin(kStationFields), std::end(kStationFields));
  for (const std::string& field : all_fields) {
    std::cout << "  " << std::left << std::setw(16) << field << std::right << std::setw(6)
              << per_field[field].first << "/" << per_field[field].second << " agree\n";
  }

  for (const KnownDifference& difference : kKnownDifferences) {
    std::cout << "known: " << difference.file << ", " << difference.what << " in "
              << difference.count << ": " << difference.why << "\n";
  }

  // Every difference found is a known one, with exactly the known count, and every known
  // one is still found.
  std::map<std::string, std::map<std::string, int>> known;
  for (const KnownDifference& difference : kKnownDifferences) {
    known[difference.file][difference.what] = difference.count;
  }
  EXPECT_EQ(found, known);
  for (const auto& [file, whats] : found) {
    for (const auto& [what, count] : whats) {
      if (!known.count(file) || !known.at(file).count(what)) {
        ADD_FAILURE() << "unexplained: " << file << " " << what << " in " << count << " QSOs";
      }
    }
  }
}

}  // namespace
}  // namespace tavrin
