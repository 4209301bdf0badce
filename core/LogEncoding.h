#pragma once

#include <string_view>

#include "Error.h"

namespace tavrin {

// The byte-order marks that decide how a log file is decoded; without one the file is in the
// chosen code page.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
inline constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// The failure of a log that its byte-order mark promises in an encoding it is not in.
Error NoMappingError();

}  // namespace tavrin
