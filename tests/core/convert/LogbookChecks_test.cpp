#include "convert/LogbookChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "read/FindingWords.h"
#include "support/Adif.h"

namespace tavrin {
namespace {

// A QSO that logbooks take, with one column changed.
QsoCells Qso(std::vector<std::pair<std::size_t, TextView>> changes = {}) {
  static const Text kCells[] = {u"2020-08-09", u"10:15:30",  u"2020-08-09", u"10:16:45", u"N0CALL",
                                u"FN42",       u"14.074000", u"FT8",        u"-08",      u"-12",
                                u"50",         u"tnx",       u"Anna",       u"",         u"",
                                u"",           u""};
  QsoCells cells;
  for (std::size_t col = 0; col < cells.size(); ++col) cells[col] = kCells[col];
  for (const auto& [col, text] : changes) cells[col] = text;
  return cells;
}

struct ChecksCase {
  const char* what;
  QsoCells cells;
  std::vector<Text> notes;
  const char* code_page = "utf-8";
};

// The notes of a QSO, in the words --check gives them, its record made as the converter makes
// it.
std::vector<Text> NotesOf(const ChecksCase& c, const LocaleSettings& locale) {
  const LogbookChecks checks{CodePage(c.code_page)};
  QsoToAdif record(locale);
  record.Fields(c.cells);
  std::vector<Text> texts;
  Findings found([&](const Finding& finding) {
    EXPECT_EQ(finding.row, 3);
    EXPECT_EQ(finding.line, 7);
    texts.push_back(LineNote(finding));
  });
  checks.Check(c.cells, record, 0xFFFF, 3, 7, found);
  return texts;
}

void ExpectNotes(const std::vector<ChecksCase>& cases, const LocaleSettings& locale = {}) {
  for (const ChecksCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NotesOf(c, locale), c.notes);
  }
}

TEST(LogbookChecks, CallDatesAndTimes) {
  ExpectNotes({
      {"a QSO logbooks take", Qso(), {}},
      {"no call", Qso({{4, u""}}), {u"no call; logbooks refuse the QSO"}},
      {"a blank call is a call", Qso({{4, u" "}}), {}},
      {"a date before 1930",
       Qso({{0, u"1929-12-31"}, {2, u"1929-12-31"}}),
       {u"date '1929-12-31' is before 1930; logbooks refuse it"}},
      {"the first day of 1930", Qso({{0, u"1930-01-01"}, {2, u"1930-01-01"}}), {}},
      {"only the end before 1930, and so before the start",
       Qso({{2, u"1929-08-09"}}),
       {u"date '1929-08-09' is before 1930; logbooks refuse it",
        u"the QSO ends before it starts; logbooks may refuse it"}},
      {"a month by its name",
       Qso({{0, u"1929-Aug-09"}, {2, u"1929-Aug-09"}}),
       {u"date '1929-Aug-09' is before 1930; logbooks refuse it"}},
      {"ends a second before it starts",
       Qso({{3, u"10:15:29"}}),
       {u"the QSO ends before it starts; logbooks may refuse it"}},
      {"ends as it starts", Qso({{3, u"10:15:30"}}), {}},
      {"a short end time in the minute it starts",
       Qso({{3, u"10:15"}}),
       {u"the QSO ends before it starts; logbooks may refuse it"}},
      {"a short start time", Qso({{1, u"10:16"}, {3, u"10:16:00"}}), {}},
      {"past midnight", Qso({{1, u"23:59:30"}, {2, u"2020-08-10"}, {3, u"00:00:15"}}), {}},
      {"an end on the day before",
       Qso({{2, u"2020-08-08"}, {3, u"23:00:00"}}),
       {u"the QSO ends before it starts; logbooks may refuse it"}},
      {"a start in the evening by its designator",
       Qso({{1, u"11:00:00 PM"}, {3, u"22:00:00"}}),
       {u"the QSO ends before it starts; logbooks may refuse it"}},
  });
}

TEST(LogbookChecks, FrequenciesThatAreNoNumber) {
  ExpectNotes({
      {"MHz as WSJT-X writes it", Qso(), {}},
      {"letters", Qso({{6, u"abc"}}), {u"frequency 'abc' is not a number; logbooks may refuse it"}},
      {"nan", Qso({{6, u"nan"}}), {u"frequency 'nan' is not a number; logbooks may refuse it"}},
      {"a unit",
       Qso({{6, u"14.074MHz"}}),
       {u"frequency '14.074MHz' is not a number; logbooks may refuse it"}},
      {"two full stops",
       Qso({{6, u"14.074.1"}}),
       {u"frequency '14.074.1' is not a number; logbooks may refuse it"}},
      {"a full stop alone",
       Qso({{6, u"."}}),
       {u"frequency '.' is not a number; logbooks may refuse it"}},
      {"an exponent",
       Qso({{6, u"1.4074E1"}}),
       {u"frequency '1.4074E1' is not a number; logbooks may refuse it"}},
      {"a plus",
       Qso({{6, u"+14.074"}}),
       {u"frequency '+14.074' is not a number; logbooks may refuse it"}},
      {"digits after a point alone", Qso({{6, u".5"}}), {}},
      {"negative",
       Qso({{6, u"-14.074"}}),
       {u"frequency '-14.074' is not above zero; logbooks may refuse it"}},
      {"zero",
       Qso({{6, u"0.000"}}),
       {u"frequency '0.000' is not above zero; logbooks may refuse it"}},
      {"none", Qso({{6, u""}}), {u"no frequency; logbooks may refuse the QSO"}},
  });
  LocaleSettings comma;
  comma.decimal_separator = u',';
  ExpectNotes({{"ADIF's decimal point whatever the locale's",
                Qso({{6, u"14,074"}}),
                {u"frequency '14,074' is not a number; logbooks may refuse it"}}},
              comma);
}

TEST(LogbookChecks, ReceiveFrequenciesAndPowers) {
  ExpectNotes({
      {"a satellite's receive frequency", Qso({{13, u"SAT"}, {16, u"10489.55"}}), {}},
      {"a receive frequency that is no number",
       Qso({{13, u"SAT"}, {16, u"X4"}}),
       {u"receive frequency 'X4' is not a number; logbooks may refuse it"}},
      {"a receive frequency below zero",
       Qso({{13, u""}, {16, u"-1"}}),
       {u"receive frequency '-1' is not above zero; logbooks may refuse it"}},
      {"no receive frequency where the layout holds none", Qso({{13, u"tnx"}, {16, u"X4"}}), {}},
      {"no power", Qso({{10, u""}}), {}},
      {"a power of no number",
       Qso({{10, u"QRP"}}),
       {u"power 'QRP' is not a number; logbooks may refuse it"}},
      {"a rig typed as the power",
       Qso({{10, u"100% EFLW"}}),
       {u"power '100% EFLW' is not a number; logbooks may refuse it"}},
      {"a power of zero is a number", Qso({{10, u"0"}}), {}},
  });
}

TEST(LogbookChecks, CharactersTheCodePageCannotHold) {
  ExpectNotes({
      {"held", Qso({{12, u"Jörg"}}), {}, "windows-1252"},
      {"a nearer character",
       Qso({{12, u"Erdős"}}),
       {u"windows-1252 cannot hold 1 character of NAME, written as their nearest letters."},
       "windows-1252"},
      {"nearer letters in US-ASCII",
       Qso({{11, u"tnx Jürgen"}}),
       {u"US-ASCII cannot hold 1 character of COMMENT, written as their nearest letters."},
       "US-ASCII"},
      {"nearer letters and a '?' in KOI8-R",
       Qso({{11, u"éàñç"}, {12, u"Ω"}}),
       {u"KOI8-R cannot hold 1 character of NAME, written as '?'.",
        u"KOI8-R cannot hold 4 characters of COMMENT, written as their nearest letters."},
       "KOI8-R"},
      {"a letter and a pair in two columns",
       Qso({{11, u"\U0001F600 tnx"}, {12, u"Жанна"}}),
       {u"windows-1252 cannot hold 6 characters of COMMENT and NAME, written as '?'."},
       "windows-1252"},
      {"three columns",
       Qso({{4, u"Ж"}, {5, u"Ж"}, {12, u"Ж"}}),
       {u"US-ASCII cannot hold 3 characters of CALLSIGN, QTH LOC and NAME, written as '?'."},
       "US-ASCII"},
      {"a question mark of the text is no loss", Qso({{11, u"QSL?"}}), {}, "US-ASCII"},
      {"UTF-8 holds every character", Qso({{11, u"\U0001F600 Ж"}}), {}},
      {"but not an unpaired surrogate",
       Qso({{12, u"a\xD800"}}),
       {u"utf-8 cannot hold 1 character of NAME, written as '?'."}},
      {"the newer fields where they stand in their layout",
       Qso({{13, u"SAT"}, {14, u"Ж"}}),
       {u"windows-1252 cannot hold 1 character of SATELLITE, written as '?'."},
       "windows-1252"},
      {"no newer fields where the fields have shifted",
       Qso({{13, u"tnx"}, {14, u"Ж"}}),
       {},
       "windows-1252"},
  });
}

}  // namespace
}  // namespace tavrin
