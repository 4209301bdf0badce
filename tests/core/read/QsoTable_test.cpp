#include "read/QsoTable.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(QsoTable, FreshTableHasHeaderRowAndOneEmptyDataRow) {
  QsoTable table;
  EXPECT_EQ(table.RowCount(), 2);
  EXPECT_EQ(table.ColCount(), 13);
  EXPECT_EQ(table.FixedRows(), 1);
  EXPECT_EQ(table.Cell(0, 0), u"DATE_ON");
  EXPECT_EQ(table.Cell(5, 0), u"QTH LOC");
  EXPECT_EQ(table.Cell(12, 0), u"NAME");
  EXPECT_EQ(table.Cell(13, 0), u"PROP_MODE");
  EXPECT_EQ(table.Cell(16, 0), u"FREQ_RX");
  EXPECT_EQ(table.Cell(17, 0), u"");
  for (int col = 0; col < 20; ++col) EXPECT_EQ(table.Cell(col, 1), u"") << col;
}

TEST(QsoTable, RowCountOfOneUnfixesRowZeroForGood) {
  QsoTable table;
  table.SetRowCount(0);
  EXPECT_EQ(table.RowCount(), 1);
  EXPECT_EQ(table.FixedRows(), 0);
  table.SetRowCount(7);
  EXPECT_EQ(table.RowCount(), 7);
  EXPECT_EQ(table.FixedRows(), 0);
  EXPECT_EQ(table.Cell(0, 0), u"DATE_ON");
  table.SetRowCount(1);
  table.SetRowCount(1);
  EXPECT_EQ(table.FixedRows(), 0);
}

TEST(QsoTable, SettingTheSameRowCountChangesNothing) {
  QsoTable table;
  table.SetRowCount(2);
  EXPECT_EQ(table.RowCount(), 2);
  EXPECT_EQ(table.FixedRows(), 1);
}

TEST(QsoTable, ColCountBelowOneIsOneAndHidesNoCell) {
  QsoTable table;
  table.SetColCount(0);
  EXPECT_EQ(table.ColCount(), 1);
  table.SetColCount(5);
  EXPECT_EQ(table.Cell(12, 0), u"NAME");
  table.SetColCount(13);
  EXPECT_EQ(table.ColCount(), 13);
}

TEST(QsoTable, CellsLiveOutsideTheCounts) {
  QsoTable table;
  table.SetCell(20, 3, u"x");
  EXPECT_EQ(table.ColCount(), 13);
  EXPECT_EQ(table.RowCount(), 2);
  EXPECT_EQ(table.Cell(20, 3), u"x");
  EXPECT_EQ(table.Cell(19, 3), u"");
  EXPECT_EQ(table.Cell(21, 3), u"");
}

TEST(QsoTable, ShrinkingTheRowCountKeepsCells) {
  QsoTable table;
  table.SetRowCount(10);
  table.SetCell(0, 9, u"a");
  table.SetCell(1, 9, u"b");
  table.SetRowCount(3);
  table.SetRowCount(10);
  EXPECT_EQ(table.Cell(0, 9), u"a");
  EXPECT_EQ(table.Cell(1, 9), u"b");
}

TEST(QsoTable, OverwritingCellsKeepsTheirNeighbours) {
  QsoTable table;
  table.SetCell(0, 1, u"one");
  table.SetCell(1, 1, u"two");
  table.SetCell(0, 2, u"three");
  table.SetCell(1, 1, u"  x ");  // not the last row stored: the row moves
  table.SetCell(0, 1, u"");
  EXPECT_EQ(table.Cell(0, 1), u"");
  EXPECT_EQ(table.Cell(1, 1), u"  x ");
  EXPECT_EQ(table.Cell(0, 2), u"three");
  table.SetCell(1, 1, u"");
  EXPECT_EQ(table.StoredCells(1), 0);
  table.SetCell(3, 2, u"four");
  EXPECT_EQ(table.Cell(0, 2), u"three");
  EXPECT_EQ(table.Cell(3, 2), u"four");
  EXPECT_EQ(table.Cell(2, 2), u"");
}

// Rows need not be written in order, and a row far ahead takes no room for those before it.
TEST(QsoTable, RowsFarApartAndOutOfOrder) {
  QsoTable table;
  table.SetCell(0, 2'000'000'000, u"far");
  table.SetCell(1, 5, u"five");
  table.SetCell(1, 3, u"three");
  table.SetCell(0, 1'000'000'000, u"");  // clearing a cell never written stores nothing
  table.SetSourceLine(1'500'000'000, 0);
  table.SetSourceLine(4, 44);
  table.SetCell(0, 5, u"5");
  EXPECT_EQ(table.Cell(0, 2'000'000'000), u"far");
  EXPECT_EQ(table.Cell(1, 5), u"five");
  EXPECT_EQ(table.Cell(0, 5), u"5");
  EXPECT_EQ(table.Cell(1, 3), u"three");
  EXPECT_EQ(table.Cell(0, 4), u"");
  EXPECT_EQ(table.SourceLine(4), 44);
  EXPECT_EQ(table.SourceLine(1'500'000'000), 0);
  EXPECT_EQ(table.Cell(0, 0), u"DATE_ON");
  EXPECT_EQ(table.RowCount(), 2);
}

}  // namespace
}  // namespace tavrin
