/*
 * Packs the rows into three growing arrays. text_ holds the texts end to end, ends_ tells where
 * each stored cell stops within its row, and rows_ tells where a row starts in both. AddRow fills
 * them through AppendCell, and Cell checks its indexes before it cuts a view out of text_, which a
 * later append may move.
 */
#include "read/QsoTable.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "read/HugePages.h"

namespace tavrin {

void QsoTable::AddRow(std::span<const TextView> fields, int line) {
  const std::size_t cells_before = ends_.size();
  const std::size_t units_before = text_.size();
  Row& row = rows_.emplace_back();
  row.source_line = static_cast<std::uint32_t>(std::max(line, 0));
  // Empty fields at the end read as empty without taking room.
  std::size_t held = fields.size();
  while (held > 0 && fields[held - 1].empty()) --held;
  try {
    for (const TextView field : fields.first(held)) AppendCell(row, field);
  } catch (...) {  // out of memory half-way: the table stays as it was
    rows_.pop_back();
    ends_.resize(cells_before);
    text_.resize(units_before);
    throw;
  }
  // Counts the trailing empty fields dropped above too, so the width follows the line; set last,
  // once nothing can throw.
  col_count_ = std::max(col_count_, static_cast<int>(fields.size()));
}

void QsoTable::CheckInside(int row, int col) const {
  if (row >= 0 && row < RowCount() && col >= 0 && col < col_count_) return;
  throw std::out_of_range("cell (" + std::to_string(row) + ", " + std::to_string(col) +
                          ") is outside the QSO table of " + std::to_string(RowCount()) +
                          " rows and " + std::to_string(col_count_) + " columns");
}

TextView QsoTable::Cell(int row, int col) const {
  CheckInside(row, col);
  const Row& r = rows_[static_cast<std::size_t>(row)];
  if (static_cast<std::uint32_t>(col) >= r.cell_count) return {};
  const std::size_t cell = r.first_end + static_cast<std::size_t>(col);
  // Fields "AB", "" and "C" give the ends 2, 2, 3: column 1 is empty and column 2 spans 2 to 3.
  const std::uint32_t begin = col == 0 ? 0 : ends_[cell - 1];
  // An index into text_, so within its size_t also where that is 32 bits wide.
  return TextView(text_).substr(static_cast<std::size_t>(r.text_begin + begin),
                                ends_[cell] - begin);
}

int QsoTable::CellCount(int row) const {
  // Column 0 always exists, as the width starts at kClassicFields and never shrinks, so this tests
  // the row alone.
  CheckInside(row, 0);
  return static_cast<int>(rows_[static_cast<std::size_t>(row)].cell_count);
}

int QsoTable::SourceLine(int row) const {
  CheckInside(row, 0);
  return static_cast<int>(rows_[static_cast<std::size_t>(row)].source_line);
}

void QsoTable::AppendCell(Row& row, TextView text) {
  // A row that stores no cell keeps its zeros, which Cell never uses because it returns first.
  if (row.cell_count == 0) {
    row.text_begin = text_.size();
    row.first_end = static_cast<std::uint32_t>(ends_.size());
  }
  text_.append(text);
  ends_.push_back(static_cast<std::uint32_t>(text_.size() - row.text_begin));
  ++row.cell_count;
}

void QsoTable::Reserve(int rows, std::size_t units, std::size_t cells) {
  rows_.reserve(static_cast<std::size_t>(std::max(rows, 0)));
  text_.reserve(units);
  ends_.reserve(cells);
  AdviseHugePages(rows_.data(), rows_.capacity() * sizeof(Row));
  AdviseHugePages(text_.data(), text_.capacity() * sizeof(char16_t));
  AdviseHugePages(ends_.data(), ends_.capacity() * sizeof(std::uint32_t));
}

}  // namespace tavrin
