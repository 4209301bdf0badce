/*
 * Checks the log loader against real files by working out the expected table a second, simpler
 * way. Each *.log file in the corpus folder is cut into lines and fields by the small helpers
 * here, loaded into a fresh QsoTable, and compared line by line. The helpers share no code with
 * the loader, so a mistake in one is not repeated in the other. Without a corpus the test is
 * skipped, not failed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "read/LoadLog.h"

namespace tavrin {
namespace {

// NUL is not blank here. Bytes from 0x80 up are not either, whether char is signed (they are
// negative) or unsigned (they are above the space).
bool IsBlankByte(char c) { return c >= '\x01' && c <= ' '; }

std::string Trim(std::string text) {
  while (!text.empty() && IsBlankByte(text.back())) text.pop_back();
  const auto first = std::find_if_not(text.begin(), text.end(), IsBlankByte);
  return std::string(first, text.end());
}

// The fields of a plain ASCII line without quotes, worked out on their own: cut at every
// comma and trim each piece; blanks after the last comma give no field.
std::vector<std::string> PlainFields(const std::string& line) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    // At the last piece comma is npos, and the huge count that results makes substr take the rest
    // of the line.
    pieces.push_back(line.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // "a, " gives one field, but "a," gives two, the second empty: only a last piece made of blanks
  // is dropped.
  if (pieces.size() > 1 && !pieces.back().empty() && Trim(pieces.back()).empty()) {
    pieces.pop_back();
  }
  std::vector<std::string> fields;
  for (const std::string& piece : pieces) fields.push_back(Trim(piece));
  return fields;
}

std::vector<std::string> FileLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    // Takes off one CR only, and a CR elsewhere stays in the line. A break at the end of the file
    // adds no empty line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Loads every real log the corpus folder holds and checks each QSO against the file's own
// lines: one row for each non-blank line, in order, with the fields a plain split gives.
TEST(LoadLogCorpus, RealLogsLoadLineForLine) {
  const std::filesystem::path corpus = TAVRIN_CORPUS_DIR;
  if (!std::filesystem::is_directory(corpus)) {
    GTEST_SKIP() << "no corpus of real logs at " << corpus;
  }
  std::vector<std::filesystem::path> logs;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.path().extension() == ".log") logs.push_back(entry.path());
  }
  if (logs.empty()) GTEST_SKIP() << "no *.log file in " << corpus;
  // Directory order is unspecified; sorting makes runs repeatable.
  std::sort(logs.begin(), logs.end());

  const CodePage windows1252("windows-1252");
  for (const auto& log : logs) {
    SCOPED_TRACE(log.filename().string());
    const std::vector<std::string> lines = FileLines(log);
    QsoTable table;
    LoadLog(log, table, windows1252);

    int qsos = 0;
    // The table is never narrower than 13 columns, however short its lines.
    std::size_t max_fields = 13;
    bool quoted = false;
    for (std::size_t index = 0; index < lines.size(); ++index) {
      const std::string& line = lines[index];
      if (std::all_of(line.begin(), line.end(), IsBlankByte)) continue;
      // Counted before the check for quotes, so that a quoted line still takes up its row and
      // later rows stay in step.
      const int row = qsos++;
      ASSERT_LT(row, table.RowCount()) << "line " << index + 1;
      EXPECT_EQ(table.SourceLine(row), static_cast<int>(index + 1));
      if (line.find('"') != std::string::npos) {
        quoted = true;  // the plain split does not apply
        continue;
      }
      const std::vector<std::string> fields = PlainFields(line);
      max_fields = std::max(max_fields, fields.size());
      // Fewer stored cells than fields is fine, since empty ones at the end need not be stored.
      ASSERT_LE(table.CellCount(row), static_cast<int>(fields.size()));
      for (std::size_t col = 0; col < static_cast<std::size_t>(table.ColCount()); ++col) {
        // Columns past the line's own fields must read as empty.
        const std::string cell = col < fields.size() ? fields[col] : std::string();
        ASSERT_EQ(table.Cell(row, static_cast<int>(col)), Ascii(cell))
            << "line " << index + 1 << ", field " << col;
      }
    }
    EXPECT_GT(qsos, 0);
    EXPECT_EQ(table.RowCount(), qsos);
    // Quoted lines were left out of max_fields and may be wider, so only a lower bound holds.
    if (quoted) {
      EXPECT_GE(table.ColCount(), static_cast<int>(max_fields));
    } else {
      EXPECT_EQ(table.ColCount(), static_cast<int>(max_fields));
    }
  }
}

}  // namespace
}  // namespace tavrin
