// A whole round: log bytes are read into the table, exported and encoded. Every record line
// must begin with "<call:", end with "<eor>" and declare the length of each value truly, and
// the values must be the cells they came from.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Error.h"
#include "FuzzSupport.h"
#include "read/LoadLog.h"
#include "read/QsoTable.h"
#include "read/TableQsos.h"
#include "support/AdiReader.h"
#include "support/Adif.h"
#include "support/Encode.h"
#include "support/Logs.h"
#include "support/TempDir.h"
#include "text/CodePage.h"
#include "text/CodeUnit.h"
#include "write/AdifExport.h"
#include "write/AtomicFile.h"

using namespace tavrin;

namespace {

using Fields = std::vector<std::pair<std::string, Text>>;

const Text* Find(const Fields& fields, std::string_view name) {
  for (const auto& [field, value] : fields) {
    if (field == name) return &value;
  }
  return nullptr;
}

// The text as UTF-8 output carries it: each unpaired surrogate becomes "?".
Text WithoutUnpairedSurrogates(TextView text) {
  Text out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (IsLeadSurrogate(out[i]) && i + 1 < out.size() && IsTrailSurrogate(out[i + 1])) {
      ++i;
    } else if (IsSurrogate(out[i])) {
      out[i] = u'?';
    }
  }
  return out;
}

void CheckRecord(TextView line, const QsoTable& table, int row) {
  FUZZ_CHECK(fuzz::StartsWith(line, u"<call:"));
  FUZZ_CHECK(fuzz::EndsWith(line, u"<eor>"));
  const auto fields = test::ReadAdiRecordLine(line);
  FUZZ_CHECK(fields.has_value());
  // The fields stand in their fixed order, each at most once.
  static const std::string_view order[] = {
      "call",    "gridsquare",   "submode",  "mode",     "rst_sent", "rst_rcvd", "qso_date",
      "time_on", "qso_date_off", "time_off", "band",     "freq",     "tx_pwr",   "comment",
      "name",    "prop_mode",    "sat_name", "sat_mode", "freq_rx"};
  std::size_t next = 0;
  for (const auto& field : *fields) {
    while (next < std::size(order) && order[next] != field.first) ++next;
    FUZZ_CHECK(next < std::size(order));
    ++next;
  }
  // Values copied from cells are the cells, unchanged.
  const struct {
    const char* name;
    int col;
  } copied[] = {{"call", 4}, {"gridsquare", 5}, {"rst_sent", 8}, {"rst_rcvd", 9},
                {"freq", 6}, {"tx_pwr", 10},    {"comment", 11}, {"name", 12}};
  for (const auto& entry : copied) {
    const Text* value = Find(*fields, entry.name);
    const TextView cell = table.Cell(entry.col, row);
    if (value != nullptr) {
      FUZZ_CHECK(*value == WithoutUnpairedSurrogates(cell));
    } else {
      FUZZ_CHECK(cell.empty());
    }
  }
}

// The lines of the UTF-8 ADIF file of the table, as text.
std::vector<Text> ExportLines(const QsoTable& table) {
  const std::string bytes = test::AdifOf(table);
  FUZZ_CHECK(bytes.starts_with(kUtf8Mark));
  const Text text = Utf8ToUtf16(std::string_view(bytes).substr(kUtf8Mark.size()));
  std::vector<Text> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(u"\r\n", start);
    FUZZ_CHECK(end != Text::npos);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

bool HasDataText(const QsoTable& table) {
  for (int row = 1; row < table.RowCount(); ++row) {
    for (int col = 0; col < 13; ++col) {
      if (!table.Cell(col, row).empty()) return true;
    }
  }
  return false;
}

// Gives every row a valid date and time so that inputs reach the rest of the record.
void RepairDates(QsoTable& table) {
  for (int row = 1; row < table.RowCount(); ++row) {
    table.SetCell(0, row, u"2020-08-09");
    table.SetCell(1, row, u"10:15:30");
    table.SetCell(2, row, u"2020-08-09");
    table.SetCell(3, row, u"10:16");
  }
}

void CheckWrittenFile(const QsoTable& table, const std::vector<Text>& lines, const CodePage& page) {
  const std::filesystem::path& folder = fuzz::ScratchFolder("tavrin-fuzz");
  const auto file = folder / "wsjtx_log.adi";
  AtomicFile out(file);
  TableQsos qsos(table);
  ExportAdif(qsos, LocaleSettings{}, page, out);
  out.Commit();
  Text joined;
  for (const Text& line : lines) joined += line + u"\r\n";
  const std::string expected =
      (page.IsUtf8() ? std::string(kUtf8Mark) : "") + test::Encode(page, joined);
  FUZZ_CHECK(test::ReadBytes(file) == expected);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
  FUZZ_CHECK(entries == 1);  // no temporary file left behind
}

void CheckEncoding(const std::vector<Text>& lines, const CodePage& page) {
  for (const Text& line : lines) {
    const std::string bytes = test::Encode(page, line);
    FUZZ_CHECK(bytes.find_first_of("\r\n", 0, 2) == std::string::npos);
    if (page.IsUtf8()) {
      // Only unpaired surrogates may change on the way through UTF-8.
      if (Utf8ToUtf16(Utf16ToUtf8(line)) == line) FUZZ_CHECK(page.Decode(bytes) == line);
    } else {
      FUZZ_CHECK(bytes.size() <= line.size());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const CodePage pages[] = {CodePage("windows-1252"), CodePage("utf-8"),
                                   CodePage("windows-1251")};
  FuzzedDataProvider provider(data, size);
  const CodePage& page = pages[provider.ConsumeIntegralInRange<int>(0, 2)];
  const bool repair = provider.ConsumeBool();
  const bool write = provider.ConsumeIntegralInRange<int>(0, 7) == 0;
  const std::string bytes = provider.ConsumeRemainingBytesAsString();

  QsoTable table;
  std::size_t log_lines = 0;
  try {
    const test::ReadOutcome read = test::ReadLines(bytes, page);
    if (!read.error.empty()) return 0;
    log_lines = read.lines.size();
    LogLineReader reader(test::MemoryFile(bytes), u"fuzz", page);
    LoadLog(reader, table);
  } catch (const Error& error) {
    FUZZ_CHECK(error.message() == u"List index out of bounds (0)");
    return 0;
  }
  FUZZ_CHECK(table.RowCount() >= 2 && table.ColCount() >= 13);
  FUZZ_CHECK(static_cast<std::size_t>(table.RowCount() - 1) <= log_lines);
  if (!HasDataText(table)) {
    try {
      test::AdifOf(table);
      FUZZ_CHECK(false);
    } catch (const NothingToConvertError&) {
    } catch (const ConversionError&) {
      FUZZ_CHECK(false);
    }
  }
  if (repair) RepairDates(table);

  std::vector<Text> lines;
  try {
    lines = ExportLines(table);
  } catch (const NothingToConvertError&) {
    FUZZ_CHECK(!HasDataText(table));
    return 0;
  } catch (const ConversionError& error) {
    FUZZ_CHECK(error.row() >= 1 && error.row() < table.RowCount());
    FUZZ_CHECK(!repair);
    return 0;
  }
  FUZZ_CHECK(lines.size() == static_cast<std::size_t>(table.RowCount() + 1));
  FUZZ_CHECK(lines[0] == u"WSJT-X ADIF Export");
  FUZZ_CHECK(lines[1] == u"<eoh>");
  for (int row = 1; row < table.RowCount(); ++row) {
    CheckRecord(lines[static_cast<std::size_t>(row + 1)], table, row);
  }
  CheckEncoding(lines, page);
  if (write) CheckWrittenFile(table, lines, page);
  return 0;
}
