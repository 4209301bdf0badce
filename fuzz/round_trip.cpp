// A whole round: log bytes are read into the table, exported and encoded. Every record line
// must begin with "<call:", end with "<eor>" and declare the length of each value truly, and
// the values must be the cells they came from. The call, comment and name may be given
// characters from every plane of Unicode, and the file is written in one of many code pages:
// a strict reader must read every record of it, each value being its cell as the code page
// writes it.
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
#include "convert/AdifNumber.h"
#include "read/LoadLog.h"
#include "read/LogLayout.h"
#include "read/QsoTable.h"
#include "read/TableQsos.h"
#include "support/AdiReader.h"
#include "support/Adif.h"
#include "support/Encode.h"
#include "support/Logs.h"
#include "support/Messages.h"
#include "support/TempDir.h"
#include "text/CodePage.h"
#include "text/CodePageEncoder.h"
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

// The cells whose values a record copies, by tag and column.
struct CopiedCell {
  const char* name;
  std::size_t col;
};
constexpr CopiedCell kCopied[] = {
    {"call", kCallsign}, {"gridsquare", kQthLoc}, {"rst_sent", kRstSent}, {"rst_rcvd", kRstRcvd},
    {"freq", kFreq},     {"tx_pwr", kTxPwr},      {"comment", kComment},  {"name", kName}};

// What the record holds for a copied cell: the cell itself, but a power typed with a unit is
// written in watts.
Text CopiedValue(const CopiedCell& entry, TextView cell) {
  if (entry.col == static_cast<int>(kTxPwr)) {
    if (std::optional<Text> watts = PowerInWatts(cell)) return *watts;
  }
  return Text(cell);
}

// How a reader of `page` counts a length: UTF-16 code units in UTF-8, bytes in any other code
// page, read here as one unit a byte.
Text AsTheReaderCounts(const CodePage& page, std::string_view bytes) {
  if (page.IsUtf8()) return page.Decode(bytes);
  Text units;
  for (const char byte : bytes) units.push_back(static_cast<unsigned char>(byte));
  return units;
}

void CheckRecord(TextView line, const QsoTable& table, int row) {
  FUZZ_CHECK(fuzz::StartsWith(line, u"<call:"));
  FUZZ_CHECK(fuzz::EndsWith(line, u"<eor>"));
  const auto fields = test::ReadAdiRecordLine(line);
  FUZZ_CHECK(fields.has_value());
  // The fields stand in their fixed order, each at most once.
  static const std::string_view kOrder[] = {
      "call",    "gridsquare",   "submode",  "mode",     "rst_sent", "rst_rcvd", "qso_date",
      "time_on", "qso_date_off", "time_off", "band",     "freq",     "tx_pwr",   "comment",
      "name",    "prop_mode",    "sat_name", "sat_mode", "freq_rx",  "band_rx"};
  std::size_t next = 0;
  for (const auto& field : *fields) {
    while (next < std::size(kOrder) && kOrder[next] != field.first) ++next;
    FUZZ_CHECK(next < std::size(kOrder));
    ++next;
  }
  // Values copied from cells are the cells, unchanged.
  for (const CopiedCell& entry : kCopied) {
    const Text* value = Find(*fields, entry.name);
    const TextView cell = table.Cell(row, static_cast<int>(entry.col));
    if (value != nullptr) {
      FUZZ_CHECK(*value == WithoutUnpairedSurrogates(CopiedValue(entry, cell)));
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
  for (int row = 0; row < table.RowCount(); ++row) {
    for (int col = 0; col < 13; ++col) {
      if (!table.Cell(row, col).empty()) return true;
    }
  }
  return false;
}

// Gives every row a valid date and time so that inputs reach the rest of the record.
QsoTable RepairDates(const QsoTable& table) {
  return test::Edited(table, [](std::vector<Text>& cells) {
    cells[kDateOn] = u"2020-08-09";
    cells[kTimeOn] = u"10:15:30";
    cells[kDateOff] = u"2020-08-09";
    cells[kTimeOff] = u"10:16";
  });
}

// Moves the units of the call, comment and name of every row into the planes of Unicode, a
// unit's plane chosen by its place and `plane`: plane 0 keeps it, so unpaired surrogates stay.
QsoTable SpreadOverPlanes(const QsoTable& table, int plane) {
  return test::Edited(table, [plane](std::vector<Text>& cells) {
    for (const std::size_t col : {kCallsign, kComment, kName}) {
      Text spread;
      const Text& cell = cells[col];
      for (std::size_t i = 0; i < cell.size(); ++i) {
        const auto code_point =
            static_cast<char32_t>((plane + i) % 17 << 16) | static_cast<char32_t>(cell[i]);
        if (code_point < 0x10000) {
          spread.push_back(cell[i]);
        } else {
          spread.push_back(static_cast<char16_t>(0xD800 + ((code_point - 0x10000) >> 10)));
          spread.push_back(static_cast<char16_t>(0xDC00 + (code_point & 0x3FF)));
        }
      }
      cells[col] = spread;
    }
  });
}

// The ADIF file of the table in `page`, read back by a strict reader of that code page: every
// record line field by field, its lengths counted as such a reader counts them.
void CheckOutput(const QsoTable& table, const CodePage& page) {
  std::string bytes = test::AdifOf(table, page);
  if (page.IsUtf8()) {
    FUZZ_CHECK(bytes.starts_with(kUtf8Mark));
    bytes.erase(0, kUtf8Mark.size());
  }
  const Text text = AsTheReaderCounts(page, bytes);
  constexpr TextView kHeader = u"WSJT-X ADIF Export\r\n<eoh>\r\n";
  FUZZ_CHECK(fuzz::StartsWith(text, kHeader));
  std::size_t start = kHeader.size();
  CodePageEncoder encoder(page);
  for (int row = 0; row < table.RowCount(); ++row) {
    const std::size_t end = text.find(u"\r\n", start);
    FUZZ_CHECK(end != Text::npos);
    const auto fields = test::ReadAdiRecordLine(TextView(text).substr(start, end - start));
    FUZZ_CHECK(fields.has_value());
    for (const CopiedCell& entry : kCopied) {
      const TextView cell = table.Cell(row, static_cast<int>(entry.col));
      const Text* value = Find(*fields, entry.name);
      if (value != nullptr) {
        std::string written;
        encoder.Append(CopiedValue(entry, cell), written);
        FUZZ_CHECK(*value == AsTheReaderCounts(page, written));
      } else {
        FUZZ_CHECK(cell.empty());
      }
    }
    start = end + 2;
  }
  FUZZ_CHECK(start == text.size());
}

// The file the writer makes through the atomic file holds the bytes it composes.
void CheckWrittenFile(const QsoTable& table, const CodePage& page) {
  const std::filesystem::path& folder = fuzz::ScratchFolder("tavrin-fuzz");
  const auto file = folder / "wsjtx_log.adi";
  AtomicFile out(file);
  TableQsos qsos(table);
  ExportAdif(qsos, out, ExportOptions(page)).ThrowFailure();
  out.Commit();
  FUZZ_CHECK(test::ReadBytes(file) == test::AdifOf(table, page));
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
  static const CodePage kPages[] = {CodePage("windows-1252"), CodePage("utf-8"),
                                    CodePage("windows-1251")};
  // Single-byte and multi-byte code pages, and those that hold every character: every one that
  // writes ADIF's tags as ASCII (CodePage::WritesAdifTags).
  static const CodePage kOutputPages[] = {CodePage("utf-8"),        CodePage("windows-1252"),
                                          CodePage("ISO-8859-1"),   CodePage("US-ASCII"),
                                          CodePage("windows-1251"), CodePage("KOI8-R"),
                                          CodePage("shift_jis"),    CodePage("gb18030"),
                                          CodePage("big5"),         CodePage("EUC-JP")};
  FuzzedDataProvider provider(data, size);
  const CodePage& page = kPages[provider.ConsumeIntegralInRange<int>(0, 2)];
  const bool repair = provider.ConsumeBool();
  const bool write = provider.ConsumeIntegralInRange<int>(0, 7) == 0;
  const CodePage& output_page =
      kOutputPages[provider.ConsumeIntegralInRange<std::size_t>(0, std::size(kOutputPages) - 1)];
  const int plane = provider.ConsumeIntegralInRange<int>(0, 17);  // 17: the cells as read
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
    FUZZ_CHECK(error.message() == Utf8ToUtf16(test::kNoQsoLines));
    return 0;
  }
  FUZZ_CHECK(table.RowCount() >= 1 && table.ColCount() >= 13);
  FUZZ_CHECK(static_cast<std::size_t>(table.RowCount()) <= log_lines);
  if (!HasDataText(table)) {
    try {
      test::AdifOf(table);
      FUZZ_CHECK(false);
    } catch (const NothingToConvertError&) {
    } catch (const ConversionError&) {
      FUZZ_CHECK(false);
    }
  }
  if (repair) table = RepairDates(table);
  if (plane < 17) table = SpreadOverPlanes(table, plane);

  std::vector<Text> lines;
  try {
    lines = ExportLines(table);
  } catch (const NothingToConvertError&) {
    FUZZ_CHECK(!HasDataText(table));
    return 0;
  } catch (const ConversionError& error) {
    FUZZ_CHECK(error.row() >= 1 && error.row() <= table.RowCount());
    FUZZ_CHECK(!repair);
    return 0;
  }
  FUZZ_CHECK(lines.size() == static_cast<std::size_t>(table.RowCount() + 2));
  FUZZ_CHECK(lines[0] == u"WSJT-X ADIF Export");
  FUZZ_CHECK(lines[1] == u"<eoh>");
  for (int row = 0; row < table.RowCount(); ++row) {
    CheckRecord(lines[static_cast<std::size_t>(row + 2)], table, row);
  }
  CheckEncoding(lines, page);
  CheckOutput(table, output_page);
  if (write) CheckWrittenFile(table, output_page);
  return 0;
}
