#pragma once

#include <filesystem>

namespace tavrin {

// Where a copy of Tavrin keeps its Progs.ini.
enum class ProgsIniPlace {
  // Beside the program when its folder can be written, as a copy run from where it was built
  // or unpacked has always kept it; else in the settings home.
  kBesideProgramWhenWritable,
  // Always in the settings home: an installed copy, even one run as root, leaves its folder
  // as the package manager put it.
  kSettingsHome,
};

// The place this build was configured with (TAVRIN_PROGS_INI_IN_CONFIG_HOME, which the
// Debian package sets).
ProgsIniPlace BuiltProgsIniPlace();

// Where the window's placement is kept, for reading and writing alike: "Progs.ini" in the
// program's own folder, or Tavrin/Progs.ini in the settings home (`config_home`); empty where
// that is needed and empty itself.
std::filesystem::path ProgsIniLocation(ProgsIniPlace place,
                                       const std::filesystem::path& program_folder,
                                       const std::filesystem::path& config_home);

}  // namespace tavrin
