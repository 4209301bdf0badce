/*
 * Checks which folders DataHome and ConfigHome choose from a variable and a home path, both passed
 * in as arguments, so the test never touches the real environment.
 */
#include "XdgHome.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(XdgHome, TakesAnAbsoluteVariableElseTheDefaultBelowHome) {
  const struct {
    const char* variable;  // null: unset
    const char* home;
    const char* data_home;
    const char* config_home;
  } cases[] = {
      {"/data", "/home/op", "/data", "/data"},
      {"/data/", "/home/op", "/data/", "/data/"},
      {nullptr, "/home/op", "/home/op/.local/share", "/home/op/.config"},
      {"", "/home/op", "/home/op/.local/share", "/home/op/.config"},
      {"relative/data", "/home/op", "/home/op/.local/share", "/home/op/.config"},
      {nullptr, "/home/op/", "/home/op/.local/share", "/home/op/.config"},
      {nullptr, "/", "/.local/share", "/.config"},
      // No home: no folder, never one below "/".
      {nullptr, nullptr, "", ""},
      {"", "", "", ""},
      {"relative/data", "relative/home", "", ""},
  };
  for (const auto& c : cases) {
    // Adding a null pointer to a std::string is undefined, so unset values get a word of their
    // own.
    const std::string shown = std::string(c.variable ? c.variable : "(unset)") + ", HOME " +
                              (c.home ? c.home : "(unset)");
    EXPECT_EQ(DataHome(c.variable, c.home), c.data_home) << shown;
    EXPECT_EQ(ConfigHome(c.variable, c.home), c.config_home) << shown;
  }
}

}  // namespace
}  // namespace tavrin
