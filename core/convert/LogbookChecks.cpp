#include "convert/LogbookChecks.h"

#include <optional>

#include "convert/AdifNumber.h"
#include "read/LogLayout.h"
#include "read/PropagationMode.h"
#include "text/CodeUnit.h"

namespace tavrin {
namespace {

TextView Digits(const AdifDate& date) { return {date.data(), date.size()}; }

// ADIF's QSO_DATE begins with the first day of 1930.
bool BeforeEarliestYear(const AdifDate& date) { return Digits(date).substr(0, 4) < u"1930"; }

// True when the QSO, in ADIF's digits, ends before it starts; a time of four digits is that
// minute's start.
bool EndsBeforeItStarts(const QsoToAdif& record) {
  const TextView date_on = Digits(record.qso_date());
  const TextView date_off = Digits(record.qso_date_off());
  if (date_off != date_on) return date_off < date_on;
  const auto seconds = [](TextView time) { return time.size() > 4 ? time.substr(4) : u"00"; };
  const TextView on = record.time_on();
  const TextView off = record.time_off();
  if (off.substr(0, 4) != on.substr(0, 4)) return off.substr(0, 4) < on.substr(0, 4);
  return seconds(off) < seconds(on);
}

// Why a logbook refuses the number: no ADIF number, or a frequency not above zero; an empty
// value is not looked at.
std::optional<Refusal> NumberRefusal(LogColumn column, TextView value) {
  if (value.empty()) return std::nullopt;
  if (!IsAdifNumber(value)) return Refusal::kNotANumber;
  if (column != kTxPwr && !IsAboveZero(value)) return Refusal::kNotAboveZero;
  return std::nullopt;
}

}  // namespace

LogbookChecks::LogbookChecks(const CodePage& code_page)
    : encoder_(code_page), code_page_name_(Ascii(code_page.name())) {}

void LogbookChecks::Check(const QsoCells& cells, const QsoToAdif& record, char16_t units_union,
                          int row, int line, Findings& found) const {
  // A finding is made only where there is one: nearly every QSO has none.
  const auto refuse = [&](Refusal refusal, LogColumn column = kDateOn, TextView value = {}) {
    found.Add({.kind = FindingKind::kRefused,
               .line = line,
               .row = row,
               .refusal = refusal,
               .column = column,
               .value = value});
  };
  const auto check_number = [&](LogColumn column, TextView value) {
    if (const std::optional<Refusal> refusal = NumberRefusal(column, value)) {
      refuse(*refusal, column, value);
    }
  };
  if (cells[kCallsign].empty()) refuse(Refusal::kNoCall);
  if (BeforeEarliestYear(record.qso_date())) {
    refuse(Refusal::kBefore1930, kDateOn, cells[kDateOn]);
  } else if (BeforeEarliestYear(record.qso_date_off())) {
    refuse(Refusal::kBefore1930, kDateOff, cells[kDateOff]);
  }
  if (EndsBeforeItStarts(record)) refuse(Refusal::kEndsBeforeStart);
  if (cells[kFreq].empty()) {
    refuse(Refusal::kNoFrequency);
  } else if (record.band().empty()) {
    // A band is found only from an ADIF number above zero.
    check_number(kFreq, cells[kFreq]);
  }
  // FREQ_RX only where the line's layout holds it.
  if (IsPropModeInPlace(cells)) check_number(kFreqRx, cells[kFreqRx]);
  check_number(kTxPwr, record.power());
  // Nearly every QSO: looking at each of its characters would cost more than all the rest.
  if (!encoder_.HoldsAsIs(units_union)) {
    CheckCharacters(cells, {.kind = FindingKind::kRefused, .line = line, .row = row}, found);
  }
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
