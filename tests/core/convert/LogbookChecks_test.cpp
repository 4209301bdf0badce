#include "convert/LogbookChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

std::vector<Text> NotesOf(const ChecksCase& c, const LocaleSettings& locale) {
  const LogbookChecks checks(locale, CodePage(c.code_page));
  std::vector<LogbookNote> notes;
  checks.Check(c.cells, 3, 7, notes);
  std::vector<Text> texts;
  for (const LogbookNote& note : notes) {
    EXPECT_EQ(note.row, 3);
    EXPECT_EQ(note.line, 7);
    texts.push_back(note.text);
  }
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
      {"a full stop alone reads as zero", Qso({{6, u"."}}), {}},
      {"an exponent", Qso({{6, u"1.4074E1"}}), {}},
      {"none", Qso({{6, u""}}), {u"no frequency; logbooks may refuse the QSO"}},
  });
  LocaleSettings comma;
  comma.decimal_separator = u',';
  ExpectNotes({{"the locale's decimal separator", Qso({{6, u"14,074"}}), {}}}, comma);
}

TEST(LogbookChecks, CharactersTheCodePageCannotHold) {
  ExpectNotes({
      {"held", Qso({{12, u"Jörg"}}), {}, "windows-1252"},
      {"a nearer character is no loss", Qso({{12, u"Erdős"}}), {}, "windows-1252"},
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
