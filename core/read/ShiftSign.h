#pragma once

#include <vector>

#include "text/Text.h"

namespace tavrin {

// Why a QSO line may not hold its fields where WSJT-X put them. WSJT-X joins a line's fields
// with commas and escapes none, so a comma typed into a comment, name or power adds a field
// and moves the ones after it along.
enum class ShiftSign {
  kNone,
  kMoreFields,       // more fields than NAME ends with, in none of WSJT-X's layouts (LogLayout)
  kPropagationMode,  // a layout with PROP_MODE, which holds neither nothing nor a propagation mode
};

ShiftSign SignOfShift(const std::vector<TextView>& fields);

}  // namespace tavrin
