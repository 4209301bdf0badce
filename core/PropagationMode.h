#pragma once

#include "Text.h"

namespace tavrin {

// True when `value` is one of ADIF's Propagation_Mode values ("SAT", "EME", ...); like all of
// ADIF's enumerations, they ignore case.
bool IsPropagationMode(TextView value);

}  // namespace tavrin
