#pragma once

#include <filesystem>
#include <string_view>

#include "Error.h"
#include "text/Text.h"

namespace tavrin {

// The system's description of an errno value, without the blanks, control characters and
// full stops that may end it.
Text SystemErrorText(int error_number);

// The error `<before><full path><after>`, which knows where the file's name stands; the full
// path is the file's absolute, lexically normalised path.
Error NamingFileError(TextView before, const std::filesystem::path& file, TextView after);

// The error `<what> "<full path>". <system description>`, e.g. what = "Cannot open file".
Error FileError(std::string_view what, const std::filesystem::path& file, int error_number);

// Why a write failed, in plain words: what had been done when it failed (WriteError's stage),
// then the system's description; empty where neither is known.
Text WriteErrorReason(const WriteError& error);

}  // namespace tavrin
