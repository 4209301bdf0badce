#include "read/TableQsos.h"

#include <algorithm>

namespace tavrin {

bool TableQsos::Next(QsoCells& cells, int& line) {
  if (row_ >= table_.RowCount()) return false;
  // A QSO reads more columns than an older WSJT-X wrote: those are empty.
  const int held = std::min(table_.CellCount(row_), static_cast<int>(cells.size()));
  for (int col = 0; col < static_cast<int>(cells.size()); ++col) {
    cells[static_cast<std::size_t>(col)] = col < held ? table_.Cell(row_, col) : TextView();
  }
  line = table_.SourceLine(row_);
  ++row_;
  return true;
}

}  // namespace tavrin
