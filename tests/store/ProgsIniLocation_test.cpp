#include "ProgsIniLocation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

enum class Folder { kWritable, kReadOnly, kMissing };

// Each place with each state of the program's folder. The settings home never depends on the
// folder; the folder is used only when it may be written and the build allows it.
TEST(ProgsIniLocation, FollowsThePlaceAndWhetherTheProgramsFolderCanBeWritten) {
  struct Case {
    const char* name;
    ProgsIniPlace place;
    Folder folder;
    bool beside_program;
  };
  constexpr Case kCases[] = {
      {"portable, writable folder", ProgsIniPlace::kBesideProgramWhenWritable, Folder::kWritable,
       true},
      {"portable, read-only folder", ProgsIniPlace::kBesideProgramWhenWritable, Folder::kReadOnly,
       false},
      {"portable, no folder", ProgsIniPlace::kBesideProgramWhenWritable, Folder::kMissing, false},
      {"installed, writable folder", ProgsIniPlace::kSettingsHome, Folder::kWritable, false},
      {"installed, read-only folder", ProgsIniPlace::kSettingsHome, Folder::kReadOnly, false},
      {"installed, no folder", ProgsIniPlace::kSettingsHome, Folder::kMissing, false},
  };
  // Permission bits do not bind root: the read-only folder is tried as another user.
  test::AsUnprivilegedUser([&] {
    TempDir dir;
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.name);
      const fs::path bin = dir / "bin";
      fs::remove_all(bin);
      if (c.folder != Folder::kMissing) fs::create_directory(bin);
      if (c.folder == Folder::kReadOnly) {
        fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec);
      }
      const fs::path expected =
          c.beside_program ? bin / "Progs.ini" : dir / "config" / "Tavrin" / "Progs.ini";
      EXPECT_EQ(ProgsIniLocation(c.place, bin, dir / "config"), expected);
      if (fs::exists(bin)) fs::permissions(bin, fs::perms::owner_all);
    }
  });
}

}  // namespace
}  // namespace tavrin
