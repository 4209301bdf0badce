#include "convert/LogbookChecks.h"

#include <optional>
#include <string>

#include "Error.h"
#include "PropagationMode.h"
#include "convert/DateToAdif.h"
#include "convert/NumberText.h"
#include "convert/TimeToAdif.h"
#include "read/QsoTable.h"

namespace tavrin {
namespace {

enum Column { kDateOn, kTimeOn, kDateOff, kTimeOff, kCallsign, kFreq = 6, kName = 12 };

constexpr TextView kEarliestDate = u"19300101";  // ADIF's QSO_DATE begins here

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
  } catch (const ConversionError&) {
    return std::nullopt;
  }
}

bool BeforeEarliestDate(const Text& moment) {
  return TextView(moment).substr(0, 8) < kEarliestDate;
}

Text Quoted(TextView value) { return u"'" + Text(value) + u"'"; }

}  // namespace

LogbookChecks::LogbookChecks(const LocaleSettings& locale, const CodePage& code_page)
    : locale_(locale), encoder_(code_page), code_page_name_(Ascii(code_page.name())) {}

void LogbookChecks::Check(const QsoCells& cells, int row, int line,
                          std::vector<LogbookNote>& notes) const {
  const auto note = [&](Text text) { notes.push_back({row, line, std::move(text)}); };
  if (cells[kCallsign].empty()) note(u"no call; logbooks refuse the QSO");
  const std::optional<Text> start = Moment(cells[kDateOn], cells[kTimeOn], locale_);
  const std::optional<Text> end = Moment(cells[kDateOff], cells[kTimeOff], locale_);
  if (start && BeforeEarliestDate(*start)) {
    note(u"date " + Quoted(cells[kDateOn]) + u" is before 1930; logbooks refuse it");
  } else if (end && BeforeEarliestDate(*end)) {
    note(u"date " + Quoted(cells[kDateOff]) + u" is before 1930; logbooks refuse it");
  }
  if (start && end && *end < *start) note(u"the QSO ends before it starts; logbooks may refuse it");
  const TextView freq = cells[kFreq];
  if (!ParseNumberText(freq, locale_.decimal_separator)) {
    note(freq.empty() ? Text(u"no frequency; logbooks may refuse the QSO")
                      : u"frequency " + Quoted(freq) + u" is not a number; logbooks may refuse it");
  }
  if (Text unheld = UnheldNote(cells); !unheld.empty()) note(std::move(unheld));
}

// "windows-1252 cannot hold 3 characters of COMMENT and NAME, written as '?'", or empty.
Text LogbookChecks::UnheldNote(const QsoCells& cells) const {
  const std::vector<Text>& titles = QsoTable::ColumnTitles();
  // The text columns the record writes as they are; the newer ones only in their layout.
  const std::size_t last =
      IsPropModeInPlace(cells[kPropModeColumn]) ? cells.size() - 1 : std::size_t{kName};
  std::size_t unheld = 0;
  std::vector<TextView> columns;
  for (std::size_t col = kCallsign; col <= last; ++col) {
    const std::size_t count = encoder_.Unheld(cells[col]);
    if (count == 0) continue;
    unheld += count;
    columns.push_back(titles[col]);
  }
  if (unheld == 0) return {};
  Text text = code_page_name_ + u" cannot hold " + Ascii(std::to_string(unheld)) +
              (unheld == 1 ? u" character of " : u" characters of ");
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) text += i + 1 == columns.size() ? u" and " : u", ";
    text += columns[i];
  }
  return text + u", written as '?'";
}

}  // namespace tavrin
