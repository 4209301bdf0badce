#pragma once

#include <span>

#include "read/LogLayout.h"
#include "text/Text.h"

namespace tavrin {

// True when `value` is one of ADIF's Propagation_Mode values ("SAT", "EME", ...); like all of
// ADIF's enumerations, they ignore case.
bool IsPropagationMode(TextView value);

// True when the PROP_MODE field of a QSO's `fields` (which reach it) is as WSJT-X writes it:
// empty, or a propagation mode. Anything else there means a comma inside an earlier field moved
// the fields along, so the fields after NAME are not what their columns say.
inline bool IsPropModeInPlace(std::span<const TextView> fields) {
  const TextView prop_mode = fields[kPropMode];
  return prop_mode.empty() || IsPropagationMode(prop_mode);
}

}  // namespace tavrin
