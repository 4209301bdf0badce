#pragma once

#include <cstddef>

#include "text/Text.h"

namespace tavrin {

// True when `value` is one of ADIF's Propagation_Mode values ("SAT", "EME", ...); like all of
// ADIF's enumerations, they ignore case.
bool IsPropagationMode(TextView value);

// The column of a log line that WSJT-X 2.3 and later fill with PROP_MODE.
inline constexpr std::size_t kPropModeColumn = 13;

// True when that column is in the layout WSJT-X writes: empty, or a propagation mode. Anything
// else there means a comma inside an earlier field moved the fields along.
inline bool IsPropModeInPlace(TextView prop_mode) {
  return prop_mode.empty() || IsPropagationMode(prop_mode);
}

}  // namespace tavrin
