#include "read/ShiftSign.h"

#include "PropagationMode.h"

namespace tavrin {

ShiftSign SignOfShift(const std::vector<TextView>& fields) {
  switch (fields.size()) {
    case 14:
    case 17: {
      return IsPropModeInPlace(fields[kPropModeColumn]) ? ShiftSign::kNone
                                                        : ShiftSign::kPropagationMode;
    }
    case 15:
    case 16:
      return ShiftSign::kMoreFields;
    default:
      return fields.size() > 17 ? ShiftSign::kMoreFields : ShiftSign::kNone;
  }
}

}  // namespace tavrin
