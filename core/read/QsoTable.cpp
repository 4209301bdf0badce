#include "read/QsoTable.h"

#include <algorithm>

#include "read/HugePages.h"
#include "read/LogLayout.h"

namespace tavrin {

QsoTable::QsoTable() : row_count_(2), col_count_(static_cast<int>(kClassicFields)), fixed_rows_(1) {
  for (std::size_t col = 0; col < kColumnTitles.size(); ++col) {
    SetCell(static_cast<int>(col), 0, kColumnTitles[col]);
  }
}

void QsoTable::SetRowCount(int count) {
  if (count == row_count_) return;
  count = std::max(count, 1);
  if (count <= fixed_rows_) fixed_rows_ = count - 1;
  row_count_ = count;
}

void QsoTable::SetColCount(int count) { col_count_ = std::max(count, 1); }

const QsoTable::Row* QsoTable::FindRow(int row) const {
  if (row < 0) return nullptr;
  const auto index = static_cast<std::size_t>(row);
  if (index < rows_.size() && rows_[index].index == row) return &rows_[index];
  if (rows_.empty() || rows_.back().index < row) return nullptr;
  const auto found = std::lower_bound(rows_.begin(), rows_.end(), row,
                                      [](const Row& r, int wanted) { return r.index < wanted; });
  return found != rows_.end() && found->index == row ? &*found : nullptr;
}

QsoTable::Row* QsoTable::FindRow(int row) {
  return const_cast<Row*>(static_cast<const QsoTable*>(this)->FindRow(row));
}

QsoTable::Row& QsoTable::RowAt(int row) {
  if (Row* found = FindRow(row)) return *found;
  Row added;
  added.index = row;
  if (rows_.empty() || rows_.back().index < row) return rows_.emplace_back(added);  // loading
  const auto place = std::lower_bound(rows_.begin(), rows_.end(), row,
                                      [](const Row& r, int wanted) { return r.index < wanted; });
  return *rows_.insert(place, added);
}

TextView QsoTable::Cell(int col, int row) const {
  const Row* r = FindRow(row);
  if (r == nullptr || col < 0 || static_cast<std::uint32_t>(col) >= r->cell_count) return {};
  const std::size_t cell = r->first_end + static_cast<std::size_t>(col);
  const std::uint32_t begin = col == 0 ? 0 : ends_[cell - 1];
  // An index into text_, so within its size_t also where that is 32 bits wide.
  return TextView(text_).substr(static_cast<std::size_t>(r->text_begin + begin),
                                ends_[cell] - begin);
}

int QsoTable::StoredCells(int row) const {
  const Row* r = FindRow(row);
  return r == nullptr ? 0 : static_cast<int>(r->cell_count);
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
// unused space until the data rows are cleared; loading never takes this path.
void QsoTable::RewriteRow(Row& row, int col, TextView text) {
  const int row_index = row.index;
  std::vector<Text> cells;
  const int count = std::max(static_cast<int>(row.cell_count), col + 1);
  cells.reserve(static_cast<std::size_t>(count));
  for (int c = 0; c < count; ++c) {
    cells.emplace_back(c == col ? text : Cell(c, row_index));
  }
  while (!cells.empty() && cells.back().empty()) cells.pop_back();
  row.cell_count = 0;
  for (const Text& cell : cells) AppendCell(row, cell);
}

void QsoTable::SetCell(int col, int row, TextView text) {
  if (col < 0 || row < 0) return;
  const auto ucol = static_cast<std::uint32_t>(col);
  if (text.empty()) {
    const Row* stored = FindRow(row);
    if (stored == nullptr || ucol >= stored->cell_count) return;  // nothing to clear
  }
  Row& r = RowAt(row);
  if (ucol == r.cell_count && (r.cell_count == 0 || IsLastStored(r))) {
    AppendCell(r, text);
    return;
  }
  if (ucol > r.cell_count && (r.cell_count == 0 || IsLastStored(r))) {
    while (r.cell_count < ucol) AppendCell(r, {});
    AppendCell(r, text);
    return;
  }
  RewriteRow(r, col, text);
}

int QsoTable::SourceLine(int row) const {
  const Row* r = FindRow(row);
  return r == nullptr ? 0 : static_cast<int>(r->source_line);
}

void QsoTable::SetSourceLine(int row, int line) {
  if (row < 0 || (line <= 0 && FindRow(row) == nullptr)) return;
  RowAt(row).source_line = static_cast<std::uint32_t>(std::max(line, 0));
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
