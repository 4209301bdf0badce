/*
 * Runs LogbookChecks over single QSOs and compares the notes it gives, in wording, number and
 * order, with those each case lists. Qso starts from cells that give no note and changes the named
 * columns, so a case shows the effect of its own changes. NotesOf first fills a QsoToAdif record
 * from the cells, then hands both to Check and turns each finding into its text. ExpectNotes does
 * this for a whole table of cases, with the default locale settings unless a test passes others.
 */
#include "convert/LogbookChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "read/FindingWords.h"
#include "read/LogLayout.h"
#include "support/Adif.h"

namespace tavrin {
namespace {

// A QSO that logbooks take, with one column changed.
QsoCells Qso(std::vector<std::pair<LogColumn, TextView>> changes = {}) {
  // The texts stand in column order, from the start date to the newer fields at the end, which are
  // empty here. Static keeps them alive after the return, so that cells that view them stay valid.
  // The loop below runs over the size of the cells, so a new column needs an entry here too.
  static const Text kCells[] = {u"2020-08-09", u"10:15:30",  u"2020-08-09", u"10:16:45", u"N0CALL",
                                u"FN42",       u"14.074000", u"FT8",        u"-08",      u"-12",
                                u"50",         u"tnx",       u"Anna",       u"",         u"",
                                u"",           u""};
  QsoCells cells;
  for (std::size_t col = 0; col < cells.size(); ++col) cells[col] = kCells[col];
  // Changes go in last and in their order, so a column named twice keeps the later text.
  for (const auto& [col, text] : changes) cells[col] = text;
  return cells;
}

// An empty list of notes demands that the QSO gives none. Cases that leave the code page out use
// utf-8, which keeps notes on lost characters out of the tests of other columns.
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
  // Check takes the record along with the cells, so the record has to be filled first. A time that
  // does not convert, such as 10:60, throws here before any check runs; the cases therefore keep
  // to times that can be read.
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
    // Names the case in a failure, also in one raised inside the callback of NotesOf, where the
    // case is otherwise not visible.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NotesOf(c, locale), c.notes);
  }
}

// Start and end are compared with their dates, so 23:59:30 to 00:00:15 on the next day is in
// order. A time without seconds counts from the full minute: an end of 10:15 is 10:15:00, before
// the start at 10:15:30, while a start of 10:16 equals an end of 10:16:00 and passes. The
// designator is applied before comparing: 11:00:00 PM is 23:00, after an end of 22:00. One date
// can give two notes, the one on 1930 first. An empty call is noted, one of a single space is not.
TEST(LogbookChecks, CallDatesAndTimes) {
  ExpectNotes({
      {"a QSO logbooks take", Qso(), {}},
      {"no call", Qso({{kCallsign, u""}}), {u"no call; logbooks refuse the QSO"}},
      {"a blank call is a call", Qso({{kCallsign, u" "}}), {}},
      {"a date before 1930",
       Qso({{kDateOn, u"1929-12-31"}, {kDateOff, u"1929-12-31"}}),
       {u"date '1929-12-31' is before 1930; logbooks refuse it"}},
      {"the first day of 1930", Qso({{kDateOn, u"1930-01-01"}, {kDateOff, u"1930-01-01"}}), {}},
      {"only the end before 1930, and so before the start",
       Qso({{kDateOff, u"1929-08-09"}}),
       {u"date '1929-08-09' is before 1930; logbooks refuse it",
        u"the QSO ends before it starts; logbooks may refuse it"}},
      {"a month by its name",
       Qso({{kDateOn, u"1929-Aug-09"}, {kDateOff, u"1929-Aug-09"}}),
       {u"date '1929-Aug-09' is before 1930; logbooks refuse it"}},
      {"ends a second before it starts",
       Qso({{kTimeOff, u"10:15:29"}}),
       {u"the QSO ends before it starts; logbooks may refuse it"}},
      {"ends as it starts", Qso({{kTimeOff, u"10:15:30"}}), {}},
      {"a short end time in the minute it starts",
       Qso({{kTimeOff, u"10:15"}}),
       {u"the QSO ends before it starts; logbooks may refuse it"}},
      {"a short start time", Qso({{kTimeOn, u"10:16"}, {kTimeOff, u"10:16:00"}}), {}},
      {"past midnight",
       Qso({{kTimeOn, u"23:59:30"}, {kDateOff, u"2020-08-10"}, {kTimeOff, u"00:00:15"}}),
       {}},
      {"an end on the day before",
       Qso({{kDateOff, u"2020-08-08"}, {kTimeOff, u"23:00:00"}}),
       {u"the QSO ends before it starts; logbooks may refuse it"}},
      {"a start in the evening by its designator",
       Qso({{kTimeOn, u"11:00:00 PM"}, {kTimeOff, u"22:00:00"}}),
       {u"the QSO ends before it starts; logbooks may refuse it"}},
  });
}

// The number allowed here is narrower than that of ParseNumberText, which also takes a plus, an
// exponent and a lone full stop, so one cannot stand in for the other. A minus is read as part of
// the number, which is why -14.074 is noted as not above zero and not as text. Zero gets that same
// note, and an empty frequency has its own.
TEST(LogbookChecks, FrequenciesThatAreNoNumber) {
  ExpectNotes({
      {"MHz as WSJT-X writes it", Qso(), {}},
      {"letters",
       Qso({{kFreq, u"abc"}}),
       {u"frequency 'abc' is not a number; logbooks may refuse it"}},
      {"nan", Qso({{kFreq, u"nan"}}), {u"frequency 'nan' is not a number; logbooks may refuse it"}},
      {"a unit",
       Qso({{kFreq, u"14.074MHz"}}),
       {u"frequency '14.074MHz' is not a number; logbooks may refuse it"}},
      {"two full stops",
       Qso({{kFreq, u"14.074.1"}}),
       {u"frequency '14.074.1' is not a number; logbooks may refuse it"}},
      {"a full stop alone",
       Qso({{kFreq, u"."}}),
       {u"frequency '.' is not a number; logbooks may refuse it"}},
      {"an exponent",
       Qso({{kFreq, u"1.4074E1"}}),
       {u"frequency '1.4074E1' is not a number; logbooks may refuse it"}},
      {"a plus",
       Qso({{kFreq, u"+14.074"}}),
       {u"frequency '+14.074' is not a number; logbooks may refuse it"}},
      {"digits after a point alone", Qso({{kFreq, u".5"}}), {}},
      {"negative",
       Qso({{kFreq, u"-14.074"}}),
       {u"frequency '-14.074' is not above zero; logbooks may refuse it"}},
      {"zero",
       Qso({{kFreq, u"0.000"}}),
       {u"frequency '0.000' is not above zero; logbooks may refuse it"}},
      {"none", Qso({{kFreq, u""}}), {u"no frequency; logbooks may refuse the QSO"}},
  });
  // With a decimal comma in the settings ParseNumberText would read 14,074 as 14.074. The check
  // must still note it, since ADIF takes only the full stop.
  LocaleSettings comma;
  comma.decimal_separator = u',';
  ExpectNotes({{"ADIF's decimal point whatever the locale's",
                Qso({{kFreq, u"14,074"}}),
                {u"frequency '14,074' is not a number; logbooks may refuse it"}}},
              comma);
}

// The receive frequency is judged only when the propagation mode is empty or a known one. Other
// text there, such as "tnx", means the fields have shifted, so X4 in the next columns gives no
// note. Power is optional and may be zero, unlike the frequency, but text that is no number is
// noted even when it begins with digits, as in "100% EFLW".
TEST(LogbookChecks, ReceiveFrequenciesAndPowers) {
  ExpectNotes({
      {"a satellite's receive frequency", Qso({{kPropMode, u"SAT"}, {kFreqRx, u"10489.55"}}), {}},
      {"a receive frequency that is no number",
       Qso({{kPropMode, u"SAT"}, {kFreqRx, u"X4"}}),
       {u"receive frequency 'X4' is not a number; logbooks may refuse it"}},
      {"a receive frequency below zero",
       Qso({{kPropMode, u""}, {kFreqRx, u"-1"}}),
       {u"receive frequency '-1' is not above zero; logbooks may refuse it"}},
      {"no receive frequency where the layout holds none",
       Qso({{kPropMode, u"tnx"}, {kFreqRx, u"X4"}}),
       {}},
      {"no power", Qso({{kTxPwr, u""}}), {}},
      {"a power of no number",
       Qso({{kTxPwr, u"QRP"}}),
       {u"power 'QRP' is not a number; logbooks may refuse it"}},
      {"a rig typed as the power",
       Qso({{kTxPwr, u"100% EFLW"}}),
       {u"power '100% EFLW' is not a number; logbooks may refuse it"}},
      {"a power of zero is a number", Qso({{kTxPwr, u"0"}}), {}},
  });
}

// Losses are gathered by kind, one note for the characters written as '?' and after it one for
// those written as nearest letters, each naming its columns in column order. Characters are
// counted, not UTF-16 units: the surrogate pair in COMMENT is 1 and the five letters of NAME make
// it 6. A '?' already in the text is no loss, so counting question marks in the output would not
// do. The newer fields count only while the propagation mode shows that they stand in their
// columns.
TEST(LogbookChecks, CharactersTheCodePageCannotHold) {
  ExpectNotes({
      {"held", Qso({{kName, u"Jörg"}}), {}, "windows-1252"},
      {"a nearer character",
       Qso({{kName, u"Erdős"}}),
       {u"windows-1252 cannot hold 1 character of NAME, written as their nearest letters."},
       "windows-1252"},
      {"nearer letters in US-ASCII",
       Qso({{kComment, u"tnx Jürgen"}}),
       {u"US-ASCII cannot hold 1 character of COMMENT, written as their nearest letters."},
       "US-ASCII"},
      {"nearer letters and a '?' in KOI8-R",
       Qso({{kComment, u"éàñç"}, {kName, u"Ω"}}),
       {u"KOI8-R cannot hold 1 character of NAME, written as '?'.",
        u"KOI8-R cannot hold 4 characters of COMMENT, written as their nearest letters."},
       "KOI8-R"},
      {"a letter and a pair in two columns",
       Qso({{kComment, u"\U0001F600 tnx"}, {kName, u"Жанна"}}),
       {u"windows-1252 cannot hold 6 characters of COMMENT and NAME, written as '?'."},
       "windows-1252"},
      {"three columns",
       Qso({{kCallsign, u"Ж"}, {kQthLoc, u"Ж"}, {kName, u"Ж"}}),
       {u"US-ASCII cannot hold 3 characters of CALLSIGN, QTH LOC and NAME, written as '?'."},
       "US-ASCII"},
      {"a question mark of the text is no loss", Qso({{kComment, u"QSL?"}}), {}, "US-ASCII"},
      {"UTF-8 holds every character", Qso({{kComment, u"\U0001F600 Ж"}}), {}},
      {"but not an unpaired surrogate",
       Qso({{kName, u"a\xD800"}}),
       {u"utf-8 cannot hold 1 character of NAME, written as '?'."}},
      {"the newer fields where they stand in their layout",
       Qso({{kPropMode, u"SAT"}, {kSatellite, u"Ж"}}),
       {u"windows-1252 cannot hold 1 character of SATELLITE, written as '?'."},
       "windows-1252"},
      {"no newer fields where the fields have shifted",
       Qso({{kPropMode, u"tnx"}, {kSatellite, u"Ж"}}),
       {},
       "windows-1252"},
  });
}

}  // namespace
}  // namespace tavrin
