#include "read/PropagationMode.h"

#include <string_view>

#include "text/CaseFold.h"

namespace tavrin {
namespace {

bool EqualsIgnoringAsciiCase(TextView a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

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
