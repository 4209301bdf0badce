#include "ProgsIniLocation.h"

#include <unistd.h>

namespace tavrin {

std::filesystem::path ProgsIniLocation(const std::filesystem::path& program_folder,
                                       const std::filesystem::path& config_home) {
  if (::access(program_folder.c_str(), W_OK) == 0) return program_folder / "Progs.ini";
  return config_home / "Tavrin" / "Progs.ini";
}

}  // namespace tavrin
