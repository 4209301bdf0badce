#include "ProgsIniLocation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(ProgsIniLocation, BesideTheProgramWhenItsFolderCanBeWritten) {
  TempDir dir;
  fs::create_directory(dir / "bin");
  EXPECT_EQ(ProgsIniLocation(dir / "bin", dir / "config"), dir / "bin" / "Progs.ini");
}

TEST(ProgsIniLocation, InTheSettingsHomeWhenTheProgramsFolderCannotBeWritten) {
  test::AsUnprivilegedUser([] {
    TempDir dir;
    const fs::path bin = dir / "bin";
    fs::create_directory(bin);
    fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec);
    const fs::path in_config = dir / "config" / "Tavrin" / "Progs.ini";
    EXPECT_EQ(ProgsIniLocation(bin, dir / "config"), in_config);
    EXPECT_EQ(ProgsIniLocation(dir / "gone", dir / "config"), in_config);
  });
}

}  // namespace
}  // namespace tavrin
