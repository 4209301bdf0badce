#include "convert/LogbookChecks.h"

#include <optional>
#include <string>

#include "Error.h"
#include "convert/DateToAdif.h"
#include "convert/NumberText.h"
#include "convert/TimeToAdif.h"
#include "read/LogLayout.h"
#include "read/PropagationMode.h"
#include "text/CodeUnit.h"
#include "text/Counted.h"

namespace tavrin {
namespace {

constexpr TextView kEarliestYear = u"1930";  // ADIF's QSO_DATE begins with its first day

bool AllAsciiDigits(TextView text) {
  for (const char16_t unit : text) {
    if (!IsAsciiDigit(unit)) return false;
  }
  return true;
}

// The checks run on every QSO of every conversion, so the forms WSJT-X writes are looked at
// directly; any other form goes through the conversions the record itself uses.

// True when the date, which converts, lies before 1930. Its year is its first four characters
// where they are digits, as DateToAdif cuts it.
bool BeforeEarliestYear(TextView date) {
  if (date.size() >= 4 && AllAsciiDigits(date.substr(0, 4))) {
    return date.substr(0, 4) < kEarliestYear;
  }
  try {
    AdifDate digits;
    DateToAdif(date, digits);
    return TextView(digits.data(), 4) < kEarliestYear;
  } catch (const ValueError&) {
    return false;
  }
}

// The QSO's start or end as fourteen digits, date and time; nothing when a value does not
// convert (which the conversion itself reports).
std::optional<Text> Moment(TextView date, TextView time, const LocaleSettings& locale) {
  try {
    AdifDate digits;
    DateToAdif(date, digits);
    Text moment(digits.data(), digits.size());
    moment += TimeToAdif(time, locale);
    moment.resize(14, u'0');  // hhmm means hhmm00
    return moment;
  } catch (const ValueError&) {
    return std::nullopt;
  }
}

bool EndsBeforeItStarts(const QsoCells& cells, const LocaleSettings& locale) {
  if (cells[kDateOn] == cells[kDateOff] && IsPlainTime(cells[kTimeOn]) &&
      IsPlainTime(cells[kTimeOff])) {
    return cells[kTimeOff] < cells[kTimeOn];
  }
  const std::optional<Text> start = Moment(cells[kDateOn], cells[kTimeOn], locale);
  const std::optional<Text> end = Moment(cells[kDateOff], cells[kTimeOff], locale);
  return start && end && *end < *start;
}

// "14.074000": digits with at most one full stop among them.
bool IsPlainNumber(TextView text) {
  std::size_t stops = 0;
  for (const char16_t unit : text) {
    if (unit == u'.') {
      ++stops;
    } else if (!IsAsciiDigit(unit)) {
      return false;
    }
  }
  return stops <= 1 && text.size() > stops;
}

Text Quoted(TextView value) { return u"'" + Text(value) + u"'"; }

}  // namespace

LogbookChecks::LogbookChecks(const LocaleSettings& locale, const CodePage& code_page)
    : locale_(locale), encoder_(code_page), code_page_name_(Ascii(code_page.name())) {}

void LogbookChecks::Check(const QsoCells& cells, int row, int line,
                          std::vector<LogbookNote>& notes) const {
  const auto note = [&](Text text) { notes.push_back({row, line, std::move(text)}); };
  if (cells[kCallsign].empty()) note(u"no call; logbooks refuse the QSO");
  if (BeforeEarliestYear(cells[kDateOn])) {
    note(u"date " + Quoted(cells[kDateOn]) + u" is before 1930; logbooks refuse it");
  } else if (BeforeEarliestYear(cells[kDateOff])) {
    note(u"date " + Quoted(cells[kDateOff]) + u" is before 1930; logbooks refuse it");
  }
  if (EndsBeforeItStarts(cells, locale_)) {
    note(u"the QSO ends before it starts; logbooks may refuse it");
  }
  const TextView freq = cells[kFreq];
  if (!IsPlainNumber(freq) && !ParseNumberText(freq, locale_.decimal_separator)) {
    note(freq.empty() ? Text(u"no frequency; logbooks may refuse the QSO")
                      : u"frequency " + Quoted(freq) + u" is not a number; logbooks may refuse it");
  }
  if (Text unheld = UnheldNote(cells); !unheld.empty()) note(std::move(unheld));
}

// "windows-1252 cannot hold 3 characters of COMMENT and NAME, written as '?'.", or empty.
Text LogbookChecks::UnheldNote(const QsoCells& cells) const {
  // The text columns the record writes as they are; the newer ones only in their layout.
  const std::size_t last = IsPropModeInPlace(cells) ? cells.size() - 1 : std::size_t{kName};
  std::size_t unheld = 0;
  std::vector<TextView> columns;
  for (std::size_t col = kCallsign; col <= last; ++col) {
    const std::size_t count = encoder_.Unheld(cells[col]);
    if (count == 0) continue;
    unheld += count;
    columns.push_back(kColumnTitles[col]);
  }
  if (unheld == 0) return {};
  Text text =
      code_page_name_ + u" cannot hold " + Counted(unheld, u"character", u"characters") + u" of ";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) text += i + 1 == columns.size() ? u" and " : u", ";
    text += columns[i];
  }
  return text + u", written as '?'.";
}

}  // namespace tavrin
