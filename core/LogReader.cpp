#include "LogReader.h"

#include <algorithm>

#include "Error.h"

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

LoadPlan PlanLoad(const std::vector<TextView>& lines, LogLineSplitter& splitter) {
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

void WriteRows(const std::vector<TextView>& lines, LogLineSplitter& splitter, QsoTable& table) {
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

}  // namespace

void LoadLogLines(const std::vector<TextView>& lines, QsoTable& table) {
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
  LoadLogLines(std::vector<TextView>(lines.begin(), lines.end()), table);
}

void LoadLog(const std::filesystem::path& file, QsoTable& table, const CodePage& code_page) {
  const Text text = DecodeLogText(ReadLogBytes(file), code_page);
  LoadLogLines(SplitLogText(text), table);
}

}  // namespace tavrin
