/*
 * Judges a line by its field count first, and checks the propagation mode only in a known layout
 * beyond kClassicFields.
 */
#include "read/ShiftSign.h"

#include "read/LogLayout.h"
#include "read/PropagationMode.h"

namespace tavrin {

ShiftSign SignOfShift(const std::vector<TextView>& fields) {
  if (fields.size() <= kClassicFields) return ShiftSign::kNone;
  if (!IsWsjtxLayout(fields.size())) return ShiftSign::kMoreFields;
  return IsPropModeInPlace(fields) ? ShiftSign::kNone : ShiftSign::kPropagationMode;
}

}  // namespace tavrin
