/*
 * Chooses between two values the caller passes in as strings, reading no environment and touching
 * no disk itself.
 */
#include "XdgHome.h"

#include <string>
#include <string_view>

namespace tavrin {
namespace {

std::filesystem::path BaseDirectory(const char* value, const char* home,
                                    std::string_view below_home) {
  if (value != nullptr && value[0] == '/') return value;
  if (home == nullptr || home[0] != '/') return {};
  // HOME "/home/a//" gives "/home/a/.config"; a HOME of "/" is stripped to nothing and gives
  // "/.config".
  std::string base = home;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + '/' + std::string(below_home);
}

}  // namespace

std::filesystem::path DataHome(const char* xdg_data_home, const char* home) {
  return BaseDirectory(xdg_data_home, home, ".local/share");
}

std::filesystem::path ConfigHome(const char* xdg_config_home, const char* home) {
  return BaseDirectory(xdg_config_home, home, ".config");
}

}  // namespace tavrin
