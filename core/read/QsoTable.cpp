#include "read/QsoTable.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "read/HugePages.h"

namespace tavrin {
namespace {

// Room for `more` elements, growing as appending would, so that rewrites one after another
// cost no copy each.
template <typename Buffer>
void ReserveGrowing(Buffer& buffer, std::size_t more) {
  const std::size_t needed = buffer.size() + more;
  if (needed > buffer.capacity()) buffer.reserve(std::max(needed, 2 * buffer.capacity()));
}

}  // namespace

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
  col_count_ = std::max(col_count_, static_cast<int>(fields.size()));
}

void QsoTable::CheckInside(int col, int row) const {
  if (col >= 0 && col < col_count_ && row >= 0 && row < RowCount()) return;
  throw std::out_of_range("cell (" + std::to_string(col) + ", " + std::to_string(row) +
                          ") is outside the QSO table of " + std::to_string(col_count_) +
                          " columns and " + std::to_string(RowCount()) + " rows");
}

TextView QsoTable::Cell(int col, int row) const {
  CheckInside(col, row);
  const Row& r = rows_[static_cast<std::size_t>(row)];
  if (static_cast<std::uint32_t>(col) >= r.cell_count) return {};
  const std::size_t cell = r.first_end + static_cast<std::size_t>(col);
  const std::uint32_t begin = col == 0 ? 0 : ends_[cell - 1];
  // An index into text_, so within its size_t also where that is 32 bits wide.
  return TextView(text_).substr(static_cast<std::size_t>(r.text_begin + begin),
                                ends_[cell] - begin);
}

int QsoTable::CellCount(int row) const {
  CheckInside(0, row);
  return static_cast<int>(rows_[static_cast<std::size_t>(row)].cell_count);
}

int QsoTable::SourceLine(int row) const {
  CheckInside(0, row);
  return static_cast<int>(rows_[static_cast<std::size_t>(row)].source_line);
}

bool QsoTable::IsLastStored(const Row& row) const {
  return row.first_end + row.cell_count == ends_.size() &&
         row.text_begin + (row.cell_count == 0 ? 0 : ends_.back()) == text_.size();
}

void QsoTable::AppendCell(Row& row, TextView text) {
  if (row.cell_count == 0) {
    row.text_begin = text_.size();
    row.first_end = static_cast<std::uint32_t>(ends_.size());
  }
  text_.append(text);
  ends_.push_back(static_cast<std::uint32_t>(text_.size() - row.text_begin));
  ++row.cell_count;
}

// Copies the row to the end of the buffers with one cell changed. The old copy stays as
// unused space until the table is replaced; loading never takes this path.
void QsoTable::RewriteRow(int row, int col, TextView text) {
  Row& r = rows_[static_cast<std::size_t>(row)];
  std::vector<Text> cells;
  const int count = std::max(static_cast<int>(r.cell_count), col + 1);
  cells.reserve(static_cast<std::size_t>(count));
  std::size_t units = 0;
  for (int c = 0; c < count; ++c) {
    units += cells.emplace_back(c == col ? text : Cell(c, row)).size();
  }
  // Room first, so that the row is never left half rewritten.
  ReserveGrowing(text_, units);
  ReserveGrowing(ends_, cells.size());
  r.cell_count = 0;
  for (const Text& cell : cells) AppendCell(r, cell);
}

void QsoTable::SetCell(int col, int row, TextView text) {
  CheckInside(col, row);
  Row& r = rows_[static_cast<std::size_t>(row)];
  const auto ucol = static_cast<std::uint32_t>(col);
  if (ucol >= r.cell_count && text.empty()) return;  // it reads as empty already
  if (ucol >= r.cell_count && (r.cell_count == 0 || IsLastStored(r))) {
    while (r.cell_count < ucol) AppendCell(r, {});
    AppendCell(r, text);
    return;
  }
  RewriteRow(row, col, text);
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
