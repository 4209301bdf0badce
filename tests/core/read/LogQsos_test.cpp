#include "read/LogQsos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "read/FindingWords.h"
#include "read/LogLayout.h"
#include "support/Logs.h"

namespace tavrin {
namespace {

// A QSO as read, and what was said about its line.
struct Read {
  int line;
  Text comment;
  Text name;
  Text prop_mode;
  Text satellite;
  Text note;  // of a line with more fields than its layout
  bool operator==(const Read&) const = default;
};

void PrintTo(const Read& r, std::ostream* os) {
  *os << "{line " << r.line << ", comment '" << Utf16ToUtf8(r.comment) << "', name '"
      << Utf16ToUtf8(r.name) << "', prop '" << Utf16ToUtf8(r.prop_mode) << "', sat '"
      << Utf16ToUtf8(r.satellite) << "', note '" << Utf16ToUtf8(r.note) << "'}";
}

const std::string kQso =
    "2020-08-09,10:15:30,2020-08-09,10:16:45,N0CALL,FN42,14.074000,FT8,-08,-12";
const std::string kSat =
    "2025-03-25,13:57:15,2025-03-25,13:58:11,3B9DJ,MH10,2400.042227,FT8,-04,+01";

// WSJT-X escapes nothing, so a comma typed into a field adds one. No typed character is lost:
// NAME is the field before those WSJT-X writes after it, where the line's end shows them, else
// the last, and COMMENT all between TX_PWR and NAME, commas included. A line in a layout of
// WSJT-X's, or shorter, is read as it is.
TEST(LogQsos, PutsTheFieldsOfEveryLineInTheirColumnsAndLosesNoText) {
  const std::vector<std::string> lines = {
      kQso + ",50,tnx,Anna",                // 13 fields
      "",                                   // no QSO
      kQso + ",50,TNX QSO, 73,Anna,",       // 14 fields and a comma in the comment
      kQso + ",,,Smith, John",              // 13 fields and a comma in the name
      kQso + ",,,,sat",                     // 14 fields, a propagation mode in any case
      kSat + ",,,,SAT,QO-100,,",            // a satellite QSO of 17 fields
      kSat + ",,73, tnx,,SAT,QO-100,,",     // 17 fields and a comma in the comment
      kQso + ",5,tnx, 73, good luck,Hans",  // 13 fields and two commas in the comment
      kQso + ",,a,b,c,d,e",                 // 16 fields
      kQso + ",,Paul",                      // JS8Call's 12 fields
      kQso + ",,,,",                        // 14 fields, no propagation mode
      kQso + ",,x, y,,,,,",                 // 17 fields, nothing after NAME, a comma
  };
  std::string log;
  for (const std::string& text : lines) log += text + "\n";
  LogLineReader reader(test::MemoryFile(log), u"memory", CodePage("utf-8"), 7);
  LogQsos qsos(reader);
  QsoCells cells;
  int line = 0;
  std::vector<Read> read;
  while (qsos.Next(cells, line)) {
    const Finding* more = qsos.MoreFields();
    read.push_back({line, Text(cells[kComment]), Text(cells[kName]), Text(cells[kPropMode]),
                    Text(cells[kSatellite]), more != nullptr ? LineNote(*more) : Text()});
    if (more != nullptr) {
      EXPECT_EQ(more->line, line);
    }
  }
  const Text more = u" fields, more than WSJT-X writes; COMMENT holds fields ";
  EXPECT_EQ(
      read,
      (std::vector<Read>{
          {1, u"tnx", u"Anna", u"", u"", u""},
          {3, u"TNX QSO, 73", u"Anna", u"", u"",
           u"15" + more + u"12 to 13, commas included: 'TNX QSO, 73'."},
          {4, u",Smith", u"John", u"", u"", u"14" + more + u"12 to 13, commas included: ',Smith'."},
          {5, u"", u"", u"sat", u"", u""},
          {6, u"", u"", u"SAT", u"QO-100", u""},
          {7, u"73, tnx", u"", u"SAT", u"QO-100",
           u"18" + more + u"12 to 13, commas included: '73, tnx'."},
          {8, u"tnx, 73, good luck", u"Hans", u"", u"",
           u"15" + more + u"12 to 14, commas included: 'tnx, 73, good luck'."},
          {9, u"a,b,c,d", u"e", u"", u"", u"16" + more + u"12 to 15, commas included: 'a,b,c,d'."},
          {10, u"Paul", u"", u"", u"", u""},
          {11, u"", u"", u"", u"", u""},
          {12, u"x, y", u"", u"", u"", u"18" + more + u"12 to 13, commas included: 'x, y'."},
      }));
}

// A last line without its line end whose fields stop before NAME is what a log being written,
// or a crash, leaves: it is no QSO, and is named. A whole last line without one is a QSO.
TEST(LogQsos, LeavesOutALastLineCutShort) {
  struct Case {
    const char* what;
    std::string log;
    std::vector<int> qsos;
    std::vector<int> cut;
  };
  const std::string whole = kQso + ",50,tnx,Anna";
  const std::vector<Case> cases = {
      {"in the mode", whole + "\r\n" + kQso.substr(0, 64), {1}, {2}},
      {"in the date", whole + "\n" + "2023-01-0", {1}, {2}},
      {"after the reports", whole + "\n" + kQso + ",", {1}, {2}},
      {"whole, without a line end", whole + "\n" + whole, {1, 2}, {}},
      {"a short line that ends", whole + "\n" + kQso + "\n" + whole + "\n", {1, 2, 3}, {}},
      {"a short line that ends with a CR", whole + "\n" + kQso + "\r", {1, 2}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogLineReader reader(test::MemoryFile(c.log), u"memory", CodePage("utf-8"), 5);
    std::vector<int> cut;
    Findings found([&](const Finding& finding) {
      ASSERT_EQ(finding.kind, FindingKind::kCutShort);
      EXPECT_EQ(LineNote(finding), u"cut short; a log being written or a crash leaves it");
      cut.push_back(finding.line);
    });
    LogQsos qsos(reader, &found);
    QsoCells cells;
    int line = 0;
    std::vector<int> lines;
    while (qsos.Next(cells, line)) lines.push_back(line);
    EXPECT_EQ(lines, c.qsos);
    EXPECT_EQ(cut, c.cut);
  }
}

}  // namespace
}  // namespace tavrin
