#include "read/LoadLog.h"

#include <algorithm>

#include "read/LogLayout.h"
#include "read/LogQsos.h"

namespace tavrin {
namespace {

// The table as it is, its data rows left out: the same row 0, also when row 0 is no longer
// the fixed title row. A file is loaded into this and takes the table's place only once it
// has loaded whole, so a failed load changes nothing.
QsoTable WithoutDataRows(const QsoTable& table) {
  QsoTable empty;
  if (table.FixedRows() == 0) empty.SetRowCount(1);
  const int cells = std::max(table.StoredCells(0), empty.StoredCells(0));
  for (int col = 0; col < cells; ++col) {
    if (table.Cell(col, 0) != empty.Cell(col, 0)) empty.SetCell(col, 0, table.Cell(col, 0));
  }
  empty.SetSourceLine(0, table.SourceLine(0));
  return empty;
}

// Room for what a file of `bytes` bytes can hold, so that the buffers are not copied while
// they grow. The text never takes more code units than the file has bytes; the rows and cells
// are guessed generously. Room that is never written takes no memory.
void ReserveForFile(std::size_t bytes, QsoTable& table) {
  const auto rows = static_cast<int>(std::min<std::size_t>(bytes / 32, 1u << 30));
  table.Reserve(rows + 2, bytes + 256, bytes / 4 + 32);
}

}  // namespace

void LoadLog(LogLineReader& reader, QsoTable& table) {
  QsoTable loaded = WithoutDataRows(table);
  ReserveForFile(reader.FileSize(), loaded);
  LogQsos qsos(reader);
  const std::vector<TextView>* fields = nullptr;
  int line = 0;
  int row = 0;
  std::size_t max_fields = 0;
  while (qsos.NextFields(fields, line)) {
    ++row;
    for (std::size_t col = 0; col < fields->size(); ++col) {
      loaded.SetCell(static_cast<int>(col), row, (*fields)[col]);
    }
    loaded.SetSourceLine(row, line);
    max_fields = std::max(max_fields, fields->size());
  }
  loaded.SetRowCount(row + 1);
  loaded.SetColCount(static_cast<int>(std::max(max_fields, kClassicFields)));
  table = std::move(loaded);
}

void LoadLog(const std::filesystem::path& file, QsoTable& table, const CodePage& code_page) {
  LogLineReader reader(file, code_page);
  LoadLog(reader, table);
}

}  // namespace tavrin
