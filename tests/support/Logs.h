#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Error.h"
#include "FileDescriptor.h"
#include "read/LoadLog.h"
#include "read/LogLineReader.h"
#include "read/LogLineSplitter.h"
#include "read/QsoTable.h"
#include "text/CodePage.h"
#include "text/Text.h"

namespace tavrin::test {

// The fields of one log line, as copies.
inline std::vector<Text> SplitFields(TextView line) {
  LogLineSplitter splitter;
  const std::vector<TextView>& fields = splitter.Split(line);
  // The splitter finds the line's union as it looks for its commas.
  if (splitter.UnitsUnion() != UnitsUnion(line)) return {u"the union of the line is wrong"};
  return std::vector<Text>(fields.begin(), fields.end());
}

// A file in memory holding `bytes`, read from its start.
inline FileDescriptor MemoryFile(std::string_view bytes) {
  FileDescriptor fd(::memfd_create("tavrin-test", MFD_CLOEXEC));
  if (!fd.valid()) throw std::runtime_error("memfd_create failed");
  WriteAll(fd.get(), bytes);
  if (::lseek(fd.get(), 0, SEEK_SET) != 0) throw std::runtime_error("lseek failed");
  return fd;
}

// The lines a reader gives for `bytes`, or the message of its error.
struct ReadOutcome {
  std::vector<Text> lines;
  std::string error;
  bool operator==(const ReadOutcome&) const = default;
};

inline ReadOutcome ReadLines(std::string_view bytes, const CodePage& code_page,
                             std::size_t slice_bytes = LogLineReader::kSliceBytes) {
  ReadOutcome outcome;
  try {
    LogLineReader reader(MemoryFile(bytes), u"memory", code_page, slice_bytes);
    TextView line;
    while (reader.Next(line)) outcome.lines.emplace_back(line);
  } catch (const Error& error) {
    outcome.lines.clear();
    outcome.error = error.what();
  }
  return outcome;
}

// The bytes of a UTF-16 LE log, its mark included, whose lines are `lines` ending in CR LF:
// UTF-16 keeps every code unit as it is, unpaired surrogates included.
inline std::string Utf16LeLog(const std::vector<Text>& lines) {
  std::string bytes = "\xFF\xFE";
  for (const Text& line : lines) {
    for (const char16_t unit : line + u"\r\n") {
      bytes += static_cast<char>(unit & 0xFF);
      bytes += static_cast<char>(unit >> 8);
    }
  }
  return bytes;
}

// Loads the log made of `lines` into `table`, as opening it in the window does. Throws Error.
inline void LoadLines(const std::vector<Text>& lines, QsoTable& table) {
  const CodePage code_page("utf-8");
  LogLineReader reader(MemoryFile(Utf16LeLog(lines)), u"memory", code_page);
  LoadLog(reader, table);
}

// The table that loading the log made of `lines` gives.
inline QsoTable LoadedTable(const std::vector<Text>& lines) {
  QsoTable table;
  LoadLines(lines, table);
  return table;
}

}  // namespace tavrin::test
