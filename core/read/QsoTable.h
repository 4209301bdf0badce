#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "read/LogLayout.h"
#include "text/Text.h"

namespace tavrin {

// The QSOs the window shows: one row each, in the order of the log, a row holding the fields
// its line gave and remembering that line. The table is as wide as its widest row and never
// narrower than the thirteen named columns. It grows by whole rows only and a row, once added,
// stays as its line gave it. Cell texts live in one shared buffer, so a million rows cost no
// heap block per cell.
class QsoTable {
 public:
  int RowCount() const noexcept { return static_cast<int>(rows_.size()); }
  int ColCount() const noexcept { return col_count_; }

  // Adds a row after the last, holding `fields`; `line` is the 1-based line of the log it came
  // from, 0 when unknown.
  void AddRow(std::span<const TextView> fields, int line = 0);

  // A column the row's line did not reach reads as the empty text. The view stays valid until
  // the next change. Throws std::out_of_range outside the table.
  TextView Cell(int row, int col) const;

  // The number of cells the row stores; every cell after them reads as empty. A row added
  // stores none after its last field that holds text.
  int CellCount(int row) const;
  int SourceLine(int row) const;

  // Reserves room for `rows` rows holding `cells` cells and `units` code units of text in all.
  void Reserve(int rows, std::size_t units, std::size_t cells = 0);

 private:
  struct Row {
    std::uint64_t text_begin = 0;  // where the row's text starts in text_
    std::uint32_t first_end = 0;   // where the row's cell ends start in ends_
    std::uint32_t cell_count = 0;
    std::uint32_t source_line = 0;
  };

  void CheckInside(int row, int col) const;
  void AppendCell(Row& row, TextView text);

  int col_count_ = static_cast<int>(kClassicFields);
  std::vector<Row> rows_;
  std::vector<std::uint32_t> ends_;  // per cell: its end, counted from the row's text_begin
  Text text_;
};

}  // namespace tavrin
