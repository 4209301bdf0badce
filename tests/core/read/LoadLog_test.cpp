/*
 * Loads small logs, from files or from lists of lines, into a QsoTable and checks the rows, the
 * table's width, the line number kept for each row and the error texts. The tests that load twice
 * or fail on purpose reuse one table, because what an earlier load left behind is the point there.
 * Failed loads are judged by a full copy of the table taken beforehand.
 */
#include "read/LoadLog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Error.h"
#include "read/LogLayout.h"
#include "support/Logs.h"
#include "support/MessageOf.h"
#include "support/Messages.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace tavrin {

namespace {

// Built on first use and then shared. The tests pass this page explicitly so that their results do
// not hang on the locale of the machine.
const CodePage& Windows1252() {
  static const CodePage kPage("windows-1252");
  return kPage;
}

// Copies each cell into a Text of its own, so the result stays as it was when the table is loaded
// again. Columns past a row's stored cells come back empty.
std::vector<Text> RowCells(const QsoTable& table, int row, int cols) {
  std::vector<Text> cells;
  for (int col = 0; col < cols; ++col) cells.emplace_back(table.Cell(row, col));
  return cells;
}

std::vector<Text> Fields(std::initializer_list<TextView> fields) {
  return std::vector<Text>(fields.begin(), fields.end());
}

// Everything a load may change, to compare a table before and after a failed load.
struct Snapshot {
  int rows, cols;
  std::vector<std::vector<Text>> cells;
  std::vector<int> source_lines;
  bool operator==(const Snapshot&) const = default;
};

// Reads each row across the table's full width, so stray text beyond a row's own fields would show
// up in the comparison too.
Snapshot Take(const QsoTable& table) {
  Snapshot shot{table.RowCount(), table.ColCount(), {}, {}};
  for (int row = 0; row < table.RowCount(); ++row) {
    shot.cells.push_back(RowCells(table, row, table.ColCount()));
    shot.source_lines.push_back(table.SourceLine(row));
  }
  return shot;
}

TEST(LoadLog, EveryLineIsAQso) {
  const test::TempDir dir;
  const auto file = dir.Write(
      "wsjtx.log",
      "2020-08-09,10:15:00,2020-08-09,10:16:15,N0CALL,FN42,14.074000,FT8,-08,-12,50,,\r\n"
      "2020-08-09,10:20:00,2020-08-09,10:21:00,N0CALL,FN31,7.047500,FT4,+02,-05,,,\r\n"
      "2020-08-10,08:00:00,2020-08-10,08:01:30,N0CALL,EM12,14.074000,FT8,-10,-15,100,,\r\n");
  QsoTable table;
  LoadLog(file, table, Windows1252());
  EXPECT_EQ(table.RowCount(), 3);
  // Twelve commas make thirteen fields; the empty ones at the end count towards the width.
  EXPECT_EQ(table.ColCount(), 13);
  EXPECT_EQ(RowCells(table, 0, 13),
            Fields({u"2020-08-09", u"10:15:00", u"2020-08-09", u"10:16:15", u"N0CALL", u"FN42",
                    u"14.074000", u"FT8", u"-08", u"-12", u"50", u"", u""}));
  EXPECT_EQ(RowCells(table, 1, 13),
            Fields({u"2020-08-09", u"10:20:00", u"2020-08-09", u"10:21:00", u"N0CALL", u"FN31",
                    u"7.047500", u"FT4", u"+02", u"-05", u"", u"", u""}));
  EXPECT_EQ(table.Cell(2, kQthLoc), u"EM12");
  EXPECT_EQ(table.Cell(2, kTxPwr), u"100");
  // Rows count from 0, source lines from 1.
  for (int row = 0; row < 3; ++row) EXPECT_EQ(table.SourceLine(row), row + 1);
}

TEST(LoadLog, BlankLinesMakeNoRowAndRowsKeepTheirLineNumbers) {
  const test::TempDir dir;
  // The text has eight lines, of which 2, 5 and 7 become rows. The last one is four blanks without
  // a line break, and it makes no row either.
  const auto file = dir.Write("wsjtx.log", "\r\na,b\r\n   \t\r\n\r\nc, d e ,f\n\n \"\"\n    ");
  QsoTable table;
  LoadLog(file, table, Windows1252());
  EXPECT_EQ(table.RowCount(), 3);
  EXPECT_EQ(RowCells(table, 0, 3), Fields({u"a", u"b", u""}));
  EXPECT_EQ(RowCells(table, 1, 3), Fields({u"c", u"d e", u"f"}));
  EXPECT_EQ(RowCells(table, 2, 3), Fields({u"\"\"", u"", u""}));  // two quotes are a QSO
  EXPECT_EQ(table.SourceLine(0), 2);
  EXPECT_EQ(table.SourceLine(1), 5);
  EXPECT_EQ(table.SourceLine(2), 7);
}

// A line of more fields than its layout keeps its text in COMMENT (FieldsToColumns), so the
// table is as wide as the widest layout read.
TEST(LoadLog, ColCountIsTheMostColumnsAndAtLeastThirteen) {
  struct Case {
    std::vector<Text> lines;
    int cols;
  };
  // Width follows the layout, not the number of commas: fourteen fields ending in EME give 14
  // columns, while the same line ending in 14 gives 13. The last case has 21 fields, the final one
  // empty, and still needs only 14 columns.
  const Case cases[] = {
      {{u"a"}, 13},
      {{u"", u"a,b,c"}, 13},
      {{u"1,2,3,4,5,6,7,8,9,10,11,12,13,EME"}, 14},
      {{u"1,2,3,4,5,6,7,8,9,10,11,12,13,14"}, 13},
      {{u"1,2,3,4,5,6,7,8,9,10,11,12,13", u"1,2,3,4,5,6,7,8,9,10,11,12,13,SAT,15,16,17", u"a"}, 17},
      {{u"a", u"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,"}, 14},
  };
  for (const Case& c : cases) {
    QsoTable table;
    test::LoadLines(c.lines, table);
    EXPECT_EQ(table.ColCount(), c.cols) << ::testing::PrintToString(c.lines);
  }
  QsoTable table;
  test::LoadLines(std::vector<Text>{u"a", u"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,"},
                  table);
  // Of the 21 fields, the first eleven keep their places, the next eight are joined again with
  // their commas, and the last two go to kName and kPropMode.
  EXPECT_EQ(table.Cell(1, kComment), u"12,13,14,15,16,17,18,19");
  EXPECT_EQ(table.Cell(1, kName), u"20");
  EXPECT_EQ(table.Cell(1, kPropMode), u"");
}

TEST(LoadLog, ANewLoadReplacesEveryRowOfTheOldOne) {
  QsoTable table;
  test::LoadLines(
      std::vector<Text>{u"1,2,3,4,5,6,7,8,9,10,11,12,13,SAT,15,16,17",
                        u"1,2,3,4,5,6,7,8,9,10,11,12,13,SAT,15,16,17", u"a,b,c,d,e", u"x,y"},
      table);
  // Makes sure the wide row really was there, otherwise the checks after the second load would
  // prove nothing.
  ASSERT_EQ(table.Cell(1, kFreqRx), u"17");
  // One short row replaces four, so rows, cells or a width left over from the first load would be
  // seen.
  test::LoadLines(std::vector<Text>{u"", u",second,,,", u"   "}, table);
  EXPECT_EQ(table.RowCount(), 1);
  EXPECT_EQ(table.ColCount(), 13);
  EXPECT_EQ(RowCells(table, 0, 13),
            Fields({u"", u"second", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u""}));
  // The line has five fields, but the three empty ones at the end are not counted as cells.
  EXPECT_EQ(table.CellCount(0), 2);
  EXPECT_EQ(table.SourceLine(0), 2);
}

TEST(LoadLog, EncodingsEndToEnd) {
  struct Case {
    const char* name;
    std::string bytes;
    Text call, name_field;
  };
  using namespace std::string_literals;
  // The s suffix keeps the NULs that UTF-16 text is full of. Literals are broken where the next
  // character would be read as part of an escape, as in \0 followed by 1. All cases are loaded
  // with the same code page, so a mark at the start has to override it.
  const Case cases[] = {
      {"Windows-1252",
       "d,Gr\xFC\xDF"
       "e,Ren\xE9 \x80\r\n",
       u"Grüße", u"René €"},
      {"UTF-8 mark",
       "\xEF\xBB\xBF"
       "d,Gr\xC3\xBC\xC3\x9F"
       "e,\xE2\x82\xAC\n",
       u"Grüße", u"€"},
      {"UTF-16 LE",
       "\xFF\xFE"
       "a\0,\0K\0"
       "1\0,\0\x16\x04 \0y\0\r\0\n\0"s,
       u"K1", u"Ж y"},
      {"UTF-16 BE", "\xFE\xFF\0d\0,\0K\0,\x04\x16\0\n"s, u"K", u"Ж"},
  };
  const test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QsoTable table;
    LoadLog(dir.Write("wsjtx.log", c.bytes), table, Windows1252());
    EXPECT_EQ(table.RowCount(), 1);
    EXPECT_EQ(table.Cell(0, 1), c.call);
    EXPECT_EQ(table.Cell(0, 2), c.name_field);
  }
}

// A failed load, whatever its cause, leaves every count, cell and line number as it was.
TEST(LoadLog, AFailedLoadChangesNothing) {
  const test::TempDir dir;
  const auto missing = dir.path() / "missing.log";
  const std::string no_mapping(test::kNoMapping);
  const std::string no_qso(test::kNoQsoLines);
  struct Case {
    const char* name;
    std::filesystem::path file;
    std::string message;
  };
  // An input can fail because it does not open, does not decode, or holds no QSO. NULs, blanks and
  // the control character 0x01 do not add up to a QSO.
  const Case cases[] = {
      {"missing file", missing, test::CannotOpen(missing, "No such file or directory")},
      {"folder", dir.path(), test::CannotOpen(dir.path(), "Is a directory")},
      {"UTF-16 mark and one byte", dir.Write("half.log", "\xFF\xFE\x41"), no_mapping},
      {"empty file", dir.Write("empty.log", ""), no_qso},
      {"UTF-8 mark alone", dir.Write("mark.log", "\xEF\xBB\xBF"), no_qso},
      {"UTF-16 mark alone", dir.Write("mark16.log", "\xFE\xFF"), no_qso},
      {"NULs alone", dir.Write("nul.log", std::string("\0\0\r\n\0 \n\0", 7)), no_qso},
      {"UTF-16 NULs alone", dir.Write("nul16.log", std::string("\xFF\xFE\0\0\0\0", 6)), no_qso},
      {"blank lines only", dir.Write("blank.log", "\r\n  \r\n\t\n \x01\r\n"), no_qso},
  };
  QsoTable table;
  test::LoadLines(std::vector<Text>{u"a,b,c", u"", u"d,e,f,g,h,i,j,k,l,m,n,o,p,q,r"}, table);
  // Taken once for all the cases: the table goes from one failure to the next and must still match
  // at the end.
  const Snapshot before = Take(table);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(test::MessageOf([&] { LoadLog(c.file, table, Windows1252()); }), c.message);
    EXPECT_TRUE(Take(table) == before);
  }
  // A table that was never loaded must also stay as it was, with no rows.
  QsoTable fresh;
  const Snapshot fresh_before = Take(fresh);
  EXPECT_EQ(test::MessageOf([&] { test::LoadLines({}, fresh); }), no_qso);
  EXPECT_EQ(test::MessageOf([&] { test::LoadLines({u"", u" "}, fresh); }), no_qso);
  EXPECT_TRUE(Take(fresh) == fresh_before);
  EXPECT_EQ(fresh.RowCount(), 0);
}

TEST(LoadLog, CannotOpenNamesTheFullPath) {
  const test::TempDir dir;
  const auto previous = std::filesystem::current_path();
  // The working directory belongs to the whole process. It is put back before the check, and
  // before the temporary folder goes away.
  std::filesystem::current_path(dir.path());
  QsoTable table;
  const std::string message =
      test::MessageOf([&] { LoadLog("sub/../nowhere/./wsjtx.log", table, Windows1252()); });
  std::filesystem::current_path(previous);
  // There is no folder "sub", so "sub/.." has to be resolved in the text of the path alone. The
  // expected folder is made canonical because the working directory is reported with symbolic
  // links resolved, and the temporary path may contain some.
  EXPECT_EQ(message, test::CannotOpen(std::filesystem::canonical(dir.path()) / "nowhere/wsjtx.log",
                                      "No such file or directory"));
}

TEST(LoadLog, UnreadableFile) {
  // Root can read a file whatever its mode bits say, so the refusal needs an ordinary user. The
  // folder and file are made inside the body, by the user who then tries to read them.
  test::AsUnprivilegedUser([] {
    const test::TempDir dir;
    const auto file = dir.Write("locked.log", "a,b\r\n");
    // Comes after the write, since mode 0 would keep the file from being opened for writing too.
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    QsoTable table;
    EXPECT_EQ(test::MessageOf([&] { LoadLog(file, table, Windows1252()); }),
              test::CannotOpen(file, "Permission denied"));
  });
}

}  // namespace
}  // namespace tavrin
