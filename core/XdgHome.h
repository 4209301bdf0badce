#pragma once

#include <filesystem>

namespace tavrin {

// The XDG base directories the program uses. Each is its variable's value when that is an
// absolute path; an unset, empty or relative value gives the default below HOME. Where HOME
// is not an absolute path either (unset, as for a service), the result is empty: there is no
// such folder, and nothing is to be read or written in its stead. Null stands for an unset
// variable.

// Where programs keep their data: XDG_DATA_HOME, else HOME/.local/share.
std::filesystem::path DataHome(const char* xdg_data_home, const char* home);

// Where programs keep their settings: XDG_CONFIG_HOME, else HOME/.config.
std::filesystem::path ConfigHome(const char* xdg_config_home, const char* home);

}  // namespace tavrin
