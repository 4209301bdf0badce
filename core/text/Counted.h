#pragma once

#include <cstddef>

#include "text/Text.h"

namespace tavrin {

// A count in decimal digits, as the messages show it.
Text Number(std::size_t count);

// `one` where the count is 1, else `many`: the messages' plurals.
TextView Plural(std::size_t count, TextView one, TextView many);

// "1 QSO", "2 QSOs": the count and its noun, the one or the many.
Text Counted(std::size_t count, TextView one, TextView many);

}  // namespace tavrin
