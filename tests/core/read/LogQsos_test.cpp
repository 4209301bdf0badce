#include "read/LogQsos.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "read/LogLayout.h"
#include "support/Logs.h"

namespace tavrin {

// Found by the test framework where the type lives.
void PrintTo(const ShiftedLine& shifted, std::ostream* os) {
  *os << "{line " << shifted.line << ", " << shifted.fields << " fields, sign "
      << static_cast<int>(shifted.sign) << "}";
}

namespace {

// WSJT-X escapes nothing, so a comma typed into a field adds one; the lines that show it are
// noted, in the order of the log, and still read as they are.
TEST(LogQsos, NotesTheLinesWhoseFieldsACommaMayHaveShifted) {
  const std::string qso =
      "2020-08-09,10:15:30,2020-08-09,10:16:45,N0CALL,FN42,14.074000,FT8,-08,-12";
  const std::string sat =
      "2025-03-25,13:57:15,2025-03-25,13:58:11,3B9DJ,MH10,2400.042227,FT8,-04,+01";
  const std::vector<std::string> lines = {
      qso + ",50,tnx,Anna",                // 13 fields
      "",                                  // no QSO
      qso + ",50,TNX QSO, 73,Anna,",       // a 14-field line, a comma in the comment
      qso + ",,,Smith, John",              // a 13-field line, a comma in the name
      qso + ",,,,sat",                     // 14 fields, a propagation mode in any case
      sat + ",,,,SAT,QO-100,,",            // a satellite QSO of 17 fields
      sat + ",,73, tnx,,SAT,QO-100,,",     // 17 fields and a comma in the comment
      sat + ",,,Smith, John,SAT,QO-100,",  // 17 fields, a name in PROP_MODE
      qso + ",,a,b,c,d,e",                 // 16 fields
      qso + ",,Paul",                      // JS8Call's 12 fields
      qso + ",,,,",                        // 14 fields, no propagation mode
      qso + ",,,,EME",
  };
  std::string log;
  for (const std::string& text : lines) log += text + "\n";
  LogLineReader reader(test::MemoryFile(log), u"memory", CodePage("utf-8"), 7);
  LogQsos qsos(reader);
  QsoCells cells;
  int line = 0;
  std::vector<int> qso_lines;
  while (qsos.Next(cells, line)) {
    qso_lines.push_back(line);
    if (line == 4) {
      EXPECT_EQ(cells[kName], u"Smith");
      EXPECT_EQ(cells[kPropMode], u"John");
    }
  }
  EXPECT_EQ(qso_lines, (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(qsos.ShiftedLines(), (std::vector<ShiftedLine>{
                                     {3, 15, ShiftSign::kMoreFields},
                                     {4, 14, ShiftSign::kPropagationMode},
                                     {7, 18, ShiftSign::kMoreFields},
                                     {8, 17, ShiftSign::kPropagationMode},
                                     {9, 16, ShiftSign::kMoreFields},
                                 }));
}

}  // namespace
}  // namespace tavrin
