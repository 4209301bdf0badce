#pragma once

#include <vector>

#include "text/Text.h"

namespace tavrin {

// Why a QSO line may not hold its fields where WSJT-X put them. WSJT-X joins a line's fields
// with commas and escapes none, so a comma typed into a comment, name or power adds a field
// and moves the ones after it along.
enum class ShiftSign {
  kNone,
  kMoreFields,       // 15, 16 or more than 17 fields: none of WSJT-X's layouts (13, 14, 17)
  kPropagationMode,  // 14 or 17 fields, the PROP_MODE field neither empty nor a propagation mode
};

ShiftSign SignOfShift(const std::vector<TextView>& fields);

}  // namespace tavrin
