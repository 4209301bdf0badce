/*
 * Compares a whole field with a fixed list of mode names, ignoring ASCII case: "sat" matches,
 * while an empty field or "SAT 1" does not.
 */
#include "read/PropagationMode.h"

#include <string_view>

#include "text/CaseFold.h"

namespace tavrin {

bool IsPropagationMode(TextView value) {
  static constexpr std::string_view kModes[] = {
      "AS",       "AUE", "AUR", "BS",  "ECH", "EME", "ES", "F2",  "FAI", "GWAVE",
      "INTERNET", "ION", "IRL", "LOS", "MS",  "RPT", "RS", "SAT", "TEP", "TR"};
  for (std::string_view mode : kModes) {
    if (EqualsIgnoringAsciiCase(value, mode)) return true;
  }
  return false;
}

}  // namespace tavrin
