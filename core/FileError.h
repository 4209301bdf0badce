#pragma once

#include <filesystem>
#include <string_view>

#include "Error.h"
#include "text/Text.h"

namespace tavrin {

// The system's description of an errno value, without the blanks, control characters and
// full stops that may end it.
Text SystemErrorText(int error_number);

// The file's absolute, lexically normalised path as the user is shown it.
Text FullPathText(const std::filesystem::path& file);

// The error `<what> "<full path>". <system description>`, e.g. what = "Cannot open file".
Error FileError(std::string_view what, const std::filesystem::path& file, int error_number);

}  // namespace tavrin
