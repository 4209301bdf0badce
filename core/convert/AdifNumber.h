#pragma once

#include <optional>

#include "text/Text.h"

namespace tavrin {

// True when `text` is a number as ADIF defines one: digits with an optional leading minus and
// at most one decimal point ("14.074", "-3", ".5"). No plus, exponent, blank or unit.
bool IsAdifNumber(TextView text);

// The value of an ADIF number, the nearest double; nothing where `text` is none.
std::optional<double> AdifNumberValue(TextView text);

// True when an ADIF number is above zero.
bool IsAboveZero(TextView adif_number);

// A power typed with a unit, as WSJT-X keeps whatever the operator typed: a number and W, kW or
// mW in any case, a blank or none between them. Returns the power in watts as an ADIF number
// ("10W" -> "10", "1kW" -> "1000", "500mW" -> "0.5"), or nothing where `power` is not such a
// power.
std::optional<Text> PowerInWatts(TextView power);

}  // namespace tavrin
