#pragma once

#include <cstdint>
#include <vector>

#include "text/Text.h"

namespace tavrin {

// The one store of QSO data: a table of text cells whose row 0 holds the column titles and
// whose rows 1 to RowCount() - 1 hold one QSO each. Cells can be read and written at any
// non-negative column and row, whatever the counts say, and changing a count never erases a
// cell. Cell texts live in one shared buffer, so a million rows cost no heap block per cell.
class QsoTable {
 public:
  QsoTable();

  int RowCount() const noexcept { return row_count_; }
  int ColCount() const noexcept { return col_count_; }
  int FixedRows() const noexcept { return fixed_rows_; }

  // Counts below 1 are taken as 1; a row count that reaches FixedRows() lowers it for good.
  void SetRowCount(int count);
  void SetColCount(int count);

  // A cell never written reads as the empty text. The view stays valid until the next write.
  TextView Cell(int col, int row) const;
  void SetCell(int col, int row, TextView text);

  // The number of cells stored for `row`: one past its last written column, or less when
  // trailing cells were written empty.
  int StoredCells(int row) const;

  // The 1-based line of the log file that a data row came from; 0 when unknown.
  int SourceLine(int row) const;
  void SetSourceLine(int row, int line);

  // Reserves room for `rows` rows holding `cells` cells and `units` code units of text in all,
  // so that loading a large log copies no buffer while it grows.
  void Reserve(int rows, std::size_t units, std::size_t cells = 0);

 private:
  // Rows are kept in order of their index; rows written one after another sit at their own
  // index in rows_, and a row written far ahead costs one entry, not the rows before it.
  struct Row {
    std::uint64_t text_begin = 0;  // where the row's text starts in text_
    std::uint32_t first_end = 0;   // where the row's cell ends start in ends_
    std::uint32_t cell_count = 0;
    std::uint32_t source_line = 0;
    std::int32_t index = 0;  // the row's number in the table
  };

  Row* FindRow(int row);
  const Row* FindRow(int row) const;
  Row& RowAt(int row);
  bool IsLastStored(const Row& row) const;
  void AppendCell(Row& row, TextView text);
  void RewriteRow(Row& row, int col, TextView text);

  int row_count_;
  int col_count_;
  int fixed_rows_;
  std::vector<Row> rows_;
  std::vector<std::uint32_t> ends_;  // per cell: its end, counted from the row's text_begin
  Text text_;
};

}  // namespace tavrin
