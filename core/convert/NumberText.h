#pragma once

#include <optional>

#include "text/Text.h"

namespace tavrin {

// Reads a decimal number written as blanks, an optional sign, digits with an optional
// decimal separator ("." or `decimal_separator`) and more digits, an optional exponent
// ("E" or "e", a sign, digits; none read as 0), and blanks. A lone decimal separator reads
// as zero. The value is the nearest double; nullopt when the text is no such number or its
// value lies beyond the range of double.
std::optional<double> ParseNumberText(TextView text, char16_t decimal_separator);

}  // namespace tavrin
