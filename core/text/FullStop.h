#pragma once

#include "text/Text.h"

namespace tavrin {

// A message as both front ends show it: with "." appended when it is not empty and its last
// code unit comes after the full stop (U+002E) in code order. So a closing ")", "'", "!", "-",
// "," or blank, and a full stop already there, stay last; a letter, digit, ":" or "?" get one.
Text WithFullStop(TextView message);

}  // namespace tavrin
