/*
 * Pulls lines from the reader one at a time, reports their damage, splits them at commas and hands
 * out the fields in columns. What comes out are views, to be used before the next QSO is asked
 * for. Counts kept between calls decide whether the end of the log is a normal end or an error.
 */
#include "read/LogQsos.h"

#include <algorithm>

#include "Error.h"
#include "read/LogLayout.h"

namespace tavrin {

// The damage of the line just read, which the reader notes as it hands the line out.
void LogQsos::ReportDamage() {
  // The index outlives the call, so each entry is reported once.
  const std::vector<DamagedLine>& damaged = reader_.DamagedLines();
  for (; damage_reported_ < damaged.size(); ++damage_reported_) {
    const DamagedLine& damage = damaged[damage_reported_];
    if (damage.nuls > 0) {
      Report({.kind = FindingKind::kNulBytes, .line = damage.line, .count = damage.nuls});
    }
    if (damage.undecoded) {
      // The finding points at this member, not at a local that would be gone after the call.
      reading_ = reader_.HowUndecodedWereRead();
      if (found_ != nullptr) found_->reading = reading_;
      Report({.kind = FindingKind::kUndecoded, .line = damage.line, .reading = &reading_});
    }
  }
}

bool LogQsos::NextColumns(const std::vector<TextView>*& columns, int& line) {
  TextView text;
  while (reader_.Next(text)) {
    // Blank lines count too, which keeps these numbers equal to the reader's.
    ++line_number_;
    ReportDamage();
    const std::vector<TextView>& fields = splitter_.Split(text);
    if (fields.empty()) continue;
    // With 12 fields the last line is dropped; with 13 it is kept, even if NAME itself was cut.
    if (!reader_.LineEnded() && fields.size() < kClassicFields) {
      Report({.kind = FindingKind::kCutShort, .line = line_number_});
      cut_short_ = true;
      continue;
    }
    columns = &to_columns_.Columns(text, fields);
    units_union_ = splitter_.UnitsUnion();
    line = line_number_;
    ++qsos_;
    more_fields_ = to_columns_.joined();
    // Not sent to the findings here; MoreFields() offers it until a later QSO replaces it.
    if (more_fields_) {
      more_fields_found_ = {.kind = FindingKind::kMoreFields,
                            .line = line,
                            .row = qsos_,
                            .count = fields.size(),
                            .first_field = to_columns_.first_joined() + 1,
                            .last_field = to_columns_.last_joined() + 1,
                            .value = (*columns)[kComment]};
    }
    return true;
  }
  if (qsos_ == 0) throw NoQsoLinesError(WhatTheLogHolds());
  return false;
}

// What a log without a QSO holds: NULs only where every line held some; else the last line,
// cut short, where it was its one line with text.
NoQsoLinesError::Holds LogQsos::WhatTheLogHolds() const {
  using Holds = NoQsoLinesError::Holds;
  if (line_number_ == 0) return Holds::kNoLines;
  const std::vector<DamagedLine>& damaged = reader_.DamagedLines();
  // A line has at most one entry, so 3 entries with NULs in 3 lines means every line held some.
  const auto with_nuls = std::count_if(damaged.begin(), damaged.end(),
                                       [](const DamagedLine& line) { return line.nuls > 0; });
  if (with_nuls == line_number_) return Holds::kNulsOnly;
  return cut_short_ ? Holds::kCutShortOnly : Holds::kBlankLines;
}

bool LogQsos::Next(QsoCells& cells, int& line) {
  const std::vector<TextView>* columns = nullptr;
  if (!NextColumns(columns, line)) return false;
  const std::size_t count = std::min(cells.size(), columns->size());
  std::copy_n(columns->begin(), count, cells.begin());
  // Otherwise reused cells would keep the previous QSO's views.
  std::fill(cells.begin() + static_cast<std::ptrdiff_t>(count), cells.end(), TextView());
  return true;
}

}  // namespace tavrin
