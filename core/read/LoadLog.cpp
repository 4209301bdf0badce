#include "read/LoadLog.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "read/LogQsos.h"

namespace tavrin {
namespace {

// Room for what a file of `bytes` bytes can hold, so that the buffers are not copied while
// they grow. The text never takes more code units than the file has bytes; the rows and cells
// are guessed generously. Room that is never written takes no memory.
void ReserveForFile(std::uint64_t file_bytes, QsoTable& table) {
  // A 32-bit size_t cannot count past 4 GiB; such a file cannot load whole there anyway. A
  // file far larger than its text (a long run of NULs) must not reserve more than the system
  // promises: never more than an eighth of its memory.
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGESIZE);
  const std::uint64_t memory =
      pages > 0 && page_size > 0
          ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size)
          : std::numeric_limits<std::uint64_t>::max();
  const auto bytes = static_cast<std::size_t>(std::min<std::uint64_t>(
      {file_bytes, memory / 8, std::numeric_limits<std::size_t>::max() / 4}));
  const auto rows = static_cast<int>(std::min<std::size_t>(bytes / 32, 1u << 30));
  table.Reserve(rows + 1, bytes + 256, bytes / 4 + 32);
}

}  // namespace

// The file is loaded into a table of its own, which takes the shown one's place only once the
// whole file has loaded, so that a failed load changes nothing.
void LoadLog(LogLineReader& reader, QsoTable& table, Findings& found) {
  QsoTable loaded;
  ReserveForFile(reader.FileSize(), loaded);
  LogQsos qsos(reader, &found);
  const std::vector<TextView>* columns = nullptr;
  int line = 0;
  while (qsos.NextColumns(columns, line)) {
    loaded.AddRow(*columns, line);
    if (const Finding* more = qsos.MoreFields()) found.Add(*more);
  }
  found.qsos = loaded.RowCount();
  table = std::move(loaded);
}

Findings LoadLog(LogLineReader& reader, QsoTable& table) {
  Findings found;
  LoadLog(reader, table, found);
  return found;
}

Findings LoadLog(const std::filesystem::path& file, QsoTable& table, const CodePage& code_page) {
  LogLineReader reader(file, code_page);
  return LoadLog(reader, table);
}

}  // namespace tavrin
