#pragma once

#include <filesystem>
#include <span>

#include "text/Text.h"

namespace tavrin {

// The ini file functions the placement store needs, with the platform profile functions'
// behaviour. Each call opens the file by name, reads or writes it and lets go of it.

// The value of `key` in `section` of `file`, or `fallback` when the file cannot be read or
// the section or the key is missing.
Text ReadProfileString(const std::filesystem::path& file, TextView section, TextView key,
                       TextView fallback);

// A key and the value it is to have.
struct ProfileEntry {
  TextView key;
  TextView value;
};

// Sets every key of `entries` in `section`, in their order, creating the file and the section as
// needed, and leaves every other line as it was. The file is read once and replaced whole once,
// through a temporary file beside it; where its folder forbids that, it is rewritten in place.
// Any failure raises Error("Unable to write to <full path>") and leaves all of it as it was.
void WriteProfileStrings(const std::filesystem::path& file, TextView section,
                         std::span<const ProfileEntry> entries);

}  // namespace tavrin
