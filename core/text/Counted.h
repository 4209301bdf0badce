#pragma once

#include <concepts>
#include <cstddef>
#include <string>

#include "text/Text.h"

namespace tavrin {

// A whole number in decimal digits, a minus before a negative one, as the messages and the
// settings file write it.
template <std::integral Integer>
Text Number(Integer value) {
  return Ascii(std::to_string(value));
}

// `one` where the count is 1, else `many`: the messages' plurals.
TextView Plural(std::size_t count, TextView one, TextView many);

// "1 QSO", "2 QSOs": the count and its noun, the one or the many.
Text Counted(std::size_t count, TextView one, TextView many);

}  // namespace tavrin
