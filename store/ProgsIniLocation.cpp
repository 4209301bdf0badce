/*
 * Picks the path of Progs.ini from a build-time choice and, where that allows it, a write check on
 * the program folder.
 */
#include "ProgsIniLocation.h"

#include <unistd.h>

namespace tavrin {

ProgsIniPlace BuiltProgsIniPlace() {
#ifdef TAVRIN_PROGS_INI_IN_CONFIG_HOME
  return ProgsIniPlace::kSettingsHome;
#else
  return ProgsIniPlace::kBesideProgramWhenWritable;
#endif
}

std::filesystem::path ProgsIniLocation(ProgsIniPlace place,
                                       const std::filesystem::path& program_folder,
                                       const std::filesystem::path& config_home) {
  if (place == ProgsIniPlace::kBesideProgramWhenWritable &&
      ::access(program_folder.c_str(), W_OK) == 0) {
    return program_folder / "Progs.ini";
  }
  // Without this, an empty home would give the relative path Tavrin/Progs.ini, under the current
  // directory.
  if (config_home.empty()) return {};
  return config_home / "Tavrin" / "Progs.ini";
}

}  // namespace tavrin
