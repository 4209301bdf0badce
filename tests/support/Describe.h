#pragma once

#include <string>

#include "text/Text.h"

namespace tavrin::test {

// How a failing case names the text it was given.
inline std::string Describe(TextView input) { return "input '" + Utf16ToUtf8(input) + "'"; }

}  // namespace tavrin::test
