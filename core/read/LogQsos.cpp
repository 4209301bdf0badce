#include "read/LogQsos.h"

#include <algorithm>

#include "Error.h"

namespace tavrin {

bool LogQsos::NextFields(const std::vector<TextView>*& fields, int& line) {
  TextView text;
  while (reader_.Next(text)) {
    ++line_number_;
    const std::vector<TextView>& split = splitter_.Split(text);
    if (split.empty()) continue;
    const ShiftSign sign = SignOfShift(split);
    if (sign != ShiftSign::kNone) shifted_.push_back({line_number_, split.size(), sign});
    fields = &split;
    line = line_number_;
    ++qsos_;
    return true;
  }
  if (qsos_ == 0) throw NoQsoLinesError(WhatTheLogHolds());
  return false;
}

// What a log without a QSO holds: NULs only where every line held some.
NoQsoLinesError::Holds LogQsos::WhatTheLogHolds() const {
  using Holds = NoQsoLinesError::Holds;
  if (line_number_ == 0) return Holds::kNoLines;
  const std::vector<DamagedLine>& damaged = reader_.DamagedLines();
  const auto with_nuls = std::count_if(damaged.begin(), damaged.end(),
                                       [](const DamagedLine& line) { return line.nuls > 0; });
  return with_nuls == line_number_ ? Holds::kNulsOnly : Holds::kBlankLines;
}

bool LogQsos::Next(QsoCells& cells, int& line) {
  const std::vector<TextView>* fields = nullptr;
  if (!NextFields(fields, line)) return false;
  const std::size_t count = std::min(cells.size(), fields->size());
  std::copy_n(fields->begin(), count, cells.begin());
  std::fill(cells.begin() + static_cast<std::ptrdiff_t>(count), cells.end(), TextView());
  return true;
}

}  // namespace tavrin
