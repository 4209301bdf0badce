#include "read/TableQsos.h"

namespace tavrin {

bool TableQsos::Next(QsoCells& cells, int& line) {
  if (++row_ >= table_.RowCount()) return false;
  for (std::size_t col = 0; col < cells.size(); ++col) {
    cells[col] = table_.Cell(static_cast<int>(col), row_);
  }
  line = table_.SourceLine(row_);
  return true;
}

}  // namespace tavrin
