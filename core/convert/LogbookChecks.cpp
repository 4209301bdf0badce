#include "convert/LogbookChecks.h"

#include <optional>
#include <string>

#include "Error.h"
#include "convert/AdifNumber.h"
#include "convert/DateToAdif.h"
#include "convert/TimeToAdif.h"
#include "read/LogLayout.h"
#include "read/PropagationMode.h"
#include "text/CodeUnit.h"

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

}  // namespace

LogbookChecks::LogbookChecks(const LocaleSettings& locale, const CodePage& code_page)
    : locale_(locale), encoder_(code_page), code_page_name_(Ascii(code_page.name())) {}

void LogbookChecks::Check(const QsoCells& cells, TextView power, int row, int line,
                          Findings& found) const {
  const Finding at{.kind = FindingKind::kRefused, .line = line, .row = row};
  const auto refuse = [&](Refusal refusal, LogColumn column = kDateOn, TextView value = {}) {
    Finding finding = at;
    finding.refusal = refusal;
    finding.column = column;
    finding.value = value;
    found.Add(finding);
  };
  if (cells[kCallsign].empty()) refuse(Refusal::kNoCall);
  if (BeforeEarliestYear(cells[kDateOn])) {
    refuse(Refusal::kBefore1930, kDateOn, cells[kDateOn]);
  } else if (BeforeEarliestYear(cells[kDateOff])) {
    refuse(Refusal::kBefore1930, kDateOff, cells[kDateOff]);
  }
  if (EndsBeforeItStarts(cells, locale_)) refuse(Refusal::kEndsBeforeStart);
  if (cells[kFreq].empty()) {
    refuse(Refusal::kNoFrequency);
  } else {
    CheckNumber(kFreq, cells[kFreq], at, found);
  }
  // FREQ_RX only where the line's layout holds it.
  if (IsPropModeInPlace(cells)) CheckNumber(kFreqRx, cells[kFreqRx], at, found);
  CheckNumber(kTxPwr, power, at, found);
  CheckCharacters(cells, at, found);
}

// An ADIF number, and a frequency above zero; an empty value is not looked at.
void LogbookChecks::CheckNumber(LogColumn column, TextView value, const Finding& at,
                                Findings& found) const {
  if (value.empty()) return;
  Finding finding = at;
  finding.column = column;
  finding.value = value;
  if (!IsAdifNumber(value)) {
    finding.refusal = Refusal::kNotANumber;
  } else if (column != kTxPwr && !IsAboveZero(value)) {
    finding.refusal = Refusal::kNotAboveZero;
  } else {
    return;
  }
  found.Add(finding);
}

// The characters written as "?", and those written as their nearest letters, of the text
// columns the record writes as they are; the newer ones only in their layout.
void LogbookChecks::CheckCharacters(const QsoCells& cells, const Finding& at,
                                    Findings& found) const {
  const std::size_t last = IsPropModeInPlace(cells) ? cells.size() - 1 : std::size_t{kName};
  Finding unheld = at;
  unheld.kind = FindingKind::kUnheld;
  unheld.value = code_page_name_;
  Finding nearest = unheld;
  nearest.kind = FindingKind::kNearestLetters;
  for (std::size_t col = kCallsign; col <= last; ++col) {
    const auto bit = std::uint32_t{1} << col;
    const CodePageEncoder::Changes changes = encoder_.Changed(cells[col]);
    if (changes.unheld > 0) {
      unheld.count += changes.unheld;
      unheld.columns |= bit;
    }
    if (changes.nearest > 0) {
      nearest.count += changes.nearest;
      nearest.columns |= bit;
    }
  }
  if (unheld.count > 0) found.Add(unheld);
  if (nearest.count > 0) found.Add(nearest);
}

}  // namespace tavrin
