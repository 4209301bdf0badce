#include "LogReader.h"

#include <algorithm>

#include "Error.h"
#include "LogLineReader.h"
#include "LogLineSplitter.h"

namespace tavrin {
namespace {

constexpr int kMinColumns = 13;

// What the lines will put into the table, learnt before the table is touched.
struct LoadPlan {
  int qsos = 0;
  std::size_t max_fields = 0;
  std::size_t cells = 0;
  std::size_t units = 0;
};

LoadPlan PlanLoad(std::span<const TextView> lines, LogLineSplitter& splitter) {
  LoadPlan plan;
  for (const TextView line : lines) {
    const std::vector<TextView>& fields = splitter.Split(line);
    if (fields.empty()) continue;
    ++plan.qsos;
    plan.max_fields = std::max(plan.max_fields, fields.size());
    plan.cells += fields.size();
    for (const TextView field : fields) plan.units += field.size();
  }
  return plan;
}

void ReserveFor(const LoadPlan& plan, QsoTable& table) {
  std::size_t title_units = 0;
  for (const Text& title : QsoTable::ColumnTitles()) title_units += title.size();
  table.Reserve(plan.qsos + 1, plan.units + title_units,
                plan.cells + QsoTable::ColumnTitles().size());
}

void WriteRows(std::span<const TextView> lines, LogLineSplitter& splitter, QsoTable& table) {
  int row = 1;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const std::vector<TextView>& fields = splitter.Split(lines[index]);
    if (fields.empty()) continue;
    for (std::size_t col = 0; col < fields.size(); ++col) {
      table.SetCell(static_cast<int>(col), row, fields[col]);
    }
    table.SetSourceLine(row, static_cast<int>(index + 1));
    ++row;
  }
}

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

void LoadLogLines(std::span<const TextView> lines, QsoTable& table) {
  LogLineSplitter splitter;
  const LoadPlan plan = PlanLoad(lines, splitter);
  if (plan.qsos == 0) throw Error(Ascii("List index out of bounds (0)"));
  table.ClearDataRows();
  table.SetRowCount(plan.qsos + 1);
  table.SetColCount(std::max(static_cast<int>(plan.max_fields), kMinColumns));
  ReserveFor(plan, table);
  WriteRows(lines, splitter, table);
}

void LoadLogLines(const std::vector<Text>& lines, QsoTable& table) {
  const std::vector<TextView> views(lines.begin(), lines.end());
  LoadLogLines(views, table);
}

void LoadLog(const std::filesystem::path& file, QsoTable& table, const CodePage& code_page) {
  LogLineReader reader(file, code_page);
  QsoTable loaded = WithoutDataRows(table);
  ReserveForFile(reader.FileSize(), loaded);
  LogLineSplitter splitter;
  int row = 0;
  int line_number = 0;
  std::size_t max_fields = 0;
  TextView line;
  while (reader.Next(line)) {
    ++line_number;
    const std::vector<TextView>& fields = splitter.Split(line);
    if (fields.empty()) continue;
    ++row;
    for (std::size_t col = 0; col < fields.size(); ++col) {
      loaded.SetCell(static_cast<int>(col), row, fields[col]);
    }
    loaded.SetSourceLine(row, line_number);
    max_fields = std::max(max_fields, fields.size());
  }
  if (row == 0) throw Error(Ascii("List index out of bounds (0)"));
  loaded.SetRowCount(row + 1);
  loaded.SetColCount(std::max(static_cast<int>(max_fields), kMinColumns));
  table = std::move(loaded);
}

}  // namespace tavrin
