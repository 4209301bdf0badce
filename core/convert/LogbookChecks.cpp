#include "convert/LogbookChecks.h"

#include <bit>
#include <compare>
#include <cstdint>
#include <cstring>
#include <optional>

#include "convert/AdifNumber.h"
#include "read/LogLayout.h"
#include "read/PropagationMode.h"
#include "text/CodeUnit.h"

namespace tavrin {
namespace {

// `count` ADIF digits (at most four) as one number that orders as the texts do. A digit's unit
// is below 0x100, so the units read as one number, with the first one highest, compare as the
// texts.
std::uint64_t Ordered(const char16_t* digits, std::size_t count) {
  std::uint64_t units = 0;
  std::memcpy(&units, digits, count * sizeof(char16_t));
  if constexpr (std::endian::native == std::endian::little) units = __builtin_bswap64(units);
  return units;
}

// When a QSO starts or ends, as numbers that compare as the moments do: the year, the month and
// day, the hour and minute, the second. A time of four digits is its minute's start.
struct Moment {
  std::uint64_t year;
  std::uint64_t day;
  std::uint64_t minute;
  std::uint64_t second;
  auto operator<=>(const Moment&) const = default;
};

Moment MomentOf(const AdifDate& date, TextView time) {
  constexpr char16_t kNoSeconds[] = u"00";
  const char16_t* const seconds = time.size() > 4 ? time.data() + 4 : kNoSeconds;
  return {Ordered(date.data(), 4), Ordered(date.data() + 4, 4), Ordered(time.data(), 4),
          Ordered(seconds, 2)};
}

// ADIF's QSO_DATE begins with 1930.
const std::uint64_t kEarliestYear = Ordered(u"1930", 4);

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
  const Moment start = MomentOf(record.qso_date(), record.time_on());
  const Moment end = MomentOf(record.qso_date_off(), record.time_off());
  if (start.year < kEarliestYear) {
    refuse(Refusal::kBefore1930, kDateOn, cells[kDateOn]);
  } else if (end.year < kEarliestYear) {
    refuse(Refusal::kBefore1930, kDateOff, cells[kDateOff]);
  }
  if (end < start) refuse(Refusal::kEndsBeforeStart);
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
    CheckCharacters(cells, row, line, found);
  }
}

// The characters written as "?", and those written as their nearest letters, of the text
// columns the record writes as they are; the newer ones only in their layout.
void LogbookChecks::CheckCharacters(const QsoCells& cells, int row, int line,
                                    Findings& found) const {
  const std::size_t last = IsPropModeInPlace(cells) ? cells.size() - 1 : std::size_t{kName};
  CodePageEncoder::Changes changed;
  std::uint32_t unheld_columns = 0;
  std::uint32_t nearest_columns = 0;
  for (std::size_t col = kCallsign; col <= last; ++col) {
    const auto bit = std::uint32_t{1} << col;
    const CodePageEncoder::Changes changes = encoder_.Changed(cells[col]);
    changed.unheld += changes.unheld;
    changed.nearest += changes.nearest;
    unheld_columns |= changes.unheld > 0 ? bit : 0;
    nearest_columns |= changes.nearest > 0 ? bit : 0;
  }
  // Made only where there is one: most lines looked at hold characters the code page has.
  const auto add = [&](FindingKind kind, std::size_t count, std::uint32_t columns) {
    if (count == 0) return;
    found.Add({.kind = kind,
               .line = line,
               .row = row,
               .count = count,
               .columns = columns,
               .value = code_page_name_});
  };
  add(FindingKind::kUnheld, changed.unheld, unheld_columns);
  add(FindingKind::kNearestLetters, changed.nearest, nearest_columns);
}

}  // namespace tavrin
