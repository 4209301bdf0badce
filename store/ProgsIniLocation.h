#pragma once

#include <filesystem>

namespace tavrin {

// Where the window's placement is kept, for reading and writing alike: "Progs.ini" in the
// program's own folder when that folder can be written, as a copy run from where it was built
// or unpacked has always kept it; else Tavrin/Progs.ini in the settings home (`config_home`),
// as an installed copy needs.
std::filesystem::path ProgsIniLocation(const std::filesystem::path& program_folder,
                                       const std::filesystem::path& config_home);

}  // namespace tavrin
