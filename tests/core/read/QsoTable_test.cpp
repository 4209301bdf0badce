#include "read/QsoTable.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "read/LogLayout.h"

namespace tavrin {
namespace {

void Add(QsoTable& table, std::initializer_list<TextView> fields, int line = 0) {
  table.AddRow(std::vector<TextView>(fields), line);
}

std::vector<Text> RowCells(const QsoTable& table, int row) {
  std::vector<Text> cells;
  for (int col = 0; col < table.ColCount(); ++col) cells.emplace_back(table.Cell(row, col));
  return cells;
}

std::vector<std::vector<Text>> AllCells(const QsoTable& table) {
  std::vector<std::vector<Text>> rows;
  for (int row = 0; row < table.RowCount(); ++row) rows.push_back(RowCells(table, row));
  return rows;
}

TEST(QsoTable, FreshTableHasNoRowAndTheThirteenNamedColumns) {
  const QsoTable table;
  EXPECT_EQ(table.RowCount(), 0);
  EXPECT_EQ(table.ColCount(), 13);
  const auto& titles = kColumnTitles;
  ASSERT_EQ(titles.size(), 17u);
  EXPECT_EQ(titles[0], u"DATE_ON");
  EXPECT_EQ(titles[5], u"QTH LOC");
  EXPECT_EQ(titles[12], u"NAME");
  EXPECT_EQ(titles[13], u"PROP_MODE");
  EXPECT_EQ(titles[16], u"FREQ_RX");
  EXPECT_THROW(table.Cell(0, 0), std::out_of_range);
}

TEST(QsoTable, RowsFollowOneAnotherWithTheirLines) {
  QsoTable table;
  Add(table, {u"2020-08-09", u"10:15:00", u"", u"", u"N0CALL"}, 3);
  Add(table, {u"x"});
  Add(table, {}, 9);
  EXPECT_EQ(table.RowCount(), 3);
  EXPECT_EQ(table.Cell(0, kCallsign), u"N0CALL");
  EXPECT_EQ(table.Cell(0, kDateOff), u"");
  EXPECT_EQ(table.Cell(1, 0), u"x");
  EXPECT_EQ(table.Cell(2, kName), u"");
  EXPECT_EQ(table.SourceLine(0), 3);
  EXPECT_EQ(table.SourceLine(1), 0);
  EXPECT_EQ(table.SourceLine(2), 9);
}

TEST(QsoTable, ColCountIsTheWidestRowAndAtLeastThirteen) {
  QsoTable table;
  Add(table, {u"a", u"b", u"c"});
  EXPECT_EQ(table.ColCount(), 13);
  // Empty fields at the end widen the table, as the line had them, without taking room.
  Add(table, {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11", u"12", u"13",
              u"14", u"", u"", u""});
  EXPECT_EQ(table.ColCount(), 17);
  EXPECT_EQ(table.CellCount(1), 14);
  Add(table, {u"short"});
  EXPECT_EQ(table.ColCount(), 17);
  EXPECT_EQ(table.Cell(1, 16), u"");
  EXPECT_EQ(table.Cell(2, 16), u"");
  EXPECT_EQ(table.Cell(1, 13), u"14");
}

// Room reserved ahead, as loading reserves it from the file's size, changes nothing shown, also
// when it moves the buffers that hold what is there.
TEST(QsoTable, ReservingRoomChangesNothingShown) {
  QsoTable table;
  Add(table, {u"a", u"", u"c"}, 4);
  const std::vector<std::vector<Text>> before = AllCells(table);
  table.Reserve(100000, 1 << 20, 1 << 18);
  table.Reserve(0, 0);
  EXPECT_EQ(table.RowCount(), 1);
  EXPECT_EQ(table.ColCount(), 13);
  EXPECT_EQ(table.SourceLine(0), 4);
  EXPECT_EQ(AllCells(table), before);
}

// Reading outside the table fails and leaves it as it was: it grows by rows alone.
TEST(QsoTable, NoCellOutsideTheTable) {
  QsoTable table;
  Add(table, {u"a", u"b"});
  Add(table, {u"c"});
  const std::vector<std::vector<Text>> before = AllCells(table);
  const struct { int row, col; } outside[] = {{2, 0}, {0, 13}, {3, 20}, {0, -1}, {-1, 0}, {2, 12}};
  for (const auto& cell : outside) {
    SCOPED_TRACE(std::to_string(cell.row) + ", " + std::to_string(cell.col));
    EXPECT_THROW(table.Cell(cell.row, cell.col), std::out_of_range);
  }
  EXPECT_THROW(table.SourceLine(2), std::out_of_range);
  EXPECT_THROW(table.CellCount(-1), std::out_of_range);
  EXPECT_EQ(table.RowCount(), 2);
  EXPECT_EQ(table.ColCount(), 13);
  EXPECT_EQ(AllCells(table), before);
}

// Each cell reads back between its neighbours, empty ones and those of the rows around it
// included, and a row stores no empty cell after its last text.
TEST(QsoTable, CellsReadBackBetweenTheirNeighbours) {
  QsoTable table;
  Add(table, {u"", u"  x "});
  Add(table, {u"three", u"", u"", u"four", u"", u""});
  Add(table, {u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"name"});
  EXPECT_EQ(RowCells(table, 0), (std::vector<Text>{u"", u"  x ", u"", u"", u"", u"", u"", u"", u"",
                                                   u"", u"", u"", u""}));
  EXPECT_EQ(RowCells(table, 1), (std::vector<Text>{u"three", u"", u"", u"four", u"", u"", u"", u"",
                                                   u"", u"", u"", u"", u""}));
  EXPECT_EQ(table.Cell(2, kName), u"name");
  EXPECT_EQ(table.Cell(2, kDateOn), u"");
  EXPECT_EQ(table.CellCount(0), 2);
  EXPECT_EQ(table.CellCount(1), 4);
  EXPECT_EQ(table.CellCount(2), 13);
  EXPECT_EQ(table.ColCount(), 13);
}

// A table is a value: a copy keeps its own cells whatever happens to the original.
TEST(QsoTable, ACopyIsATableOfItsOwn) {
  QsoTable table;
  Add(table, {u"a", u"b"}, 1);
  QsoTable copy = table;
  Add(table,
      {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11", u"12", u"13", u"14"});
  Add(copy, {u"own"}, 2);
  EXPECT_EQ(copy.RowCount(), 2);
  EXPECT_EQ(copy.ColCount(), 13);
  EXPECT_EQ(copy.Cell(0, 0), u"a");
  EXPECT_EQ(copy.Cell(1, 0), u"own");
  EXPECT_EQ(copy.SourceLine(1), 2);
  EXPECT_EQ(table.Cell(0, 1), u"b");
  EXPECT_EQ(table.Cell(1, 0), u"1");
  EXPECT_EQ(table.Cell(1, 13), u"14");
  EXPECT_EQ(table.ColCount(), 14);
}

// A line with hundreds of fields, WSJT-X escaping no comma, takes the cells it has.
TEST(QsoTable, AWideRowReadsBackCellForCell) {
  std::vector<Text> fields;
  for (int i = 0; i < 300; ++i)
    fields.push_back(i % 7 == 0 ? Text() : Utf8ToUtf16(std::to_string(i)));
  QsoTable table;
  table.AddRow(std::vector<TextView>(fields.begin(), fields.end()), 5);
  Add(table, {u"next"});
  EXPECT_EQ(table.ColCount(), 300);
  EXPECT_EQ(RowCells(table, 0), fields);
  EXPECT_EQ(table.Cell(1, 0), u"next");
  EXPECT_EQ(table.Cell(1, 299), u"");
}

}  // namespace
}  // namespace tavrin
