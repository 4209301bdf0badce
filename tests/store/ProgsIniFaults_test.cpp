// "Progs.ini" on a disk that has no room left: a write fails with its message and leaves the
// file that was there byte for byte as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "IniProfile.h"
#include "support/MessageOf.h"
#include "support/Messages.h"
#include "support/SmallTmpfs.h"
#include "support/TempDir.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Fills the disk: one file takes every free block and, when `inodes` is set, empty files
// take every free inode.
void FillDisk(const fs::path& disk, bool inodes) {
  const int fd = ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
  const std::string block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  ::close(fd);
  for (int i = 0; inodes && i < 1000; ++i) {
    const int empty = ::open((disk / ("e" + std::to_string(i))).c_str(), O_WRONLY | O_CREAT, 0644);
    if (empty < 0) break;
    ::close(empty);
  }
}

std::string WriteError(const fs::path& file, TextView key, TextView value) {
  return test::MessageOf([&] {
    WriteProfileStrings(file, u"TForm1", std::array{ProfileEntry{key, value}});
  });
}

TEST(ProgsIniFaults, AFullDiskLeavesTheFileAsItWas) {
  // A file just below one page, so that a longer one needs a page the disk does not have.
  std::string old_ini = "[TForm1]\nFormVersion=0\nNormPos=100,50,700,500\n[Other]\n";
  old_ini += "Notes=" + std::string(4000 - old_ini.size() - 7, 'n') + "\n";
  const struct {
    const char* name;
    bool inodes;
  } cases[] = {{"no free block", false}, {"no free block and no free inode", true}};
  for (const auto& full : cases) {
    SCOPED_TRACE(full.name);
    TempDir dir;
    const fs::path disk = dir / "disk";
    fs::create_directory(disk);
    test::SmallTmpfs tmpfs(disk, "size=64k,nr_inodes=64");
    if (!tmpfs.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    const fs::path ini = disk / "Progs.ini";
    WriteBytes(ini, old_ini);
    FillDisk(disk, full.inodes);

    EXPECT_EQ(WriteError(ini, u"MinMaxPos(1920x1080)", u"-1,-1,-8,-8" + Text(300, u' ') + u"x"),
              test::UnableToWrite(ini));
    EXPECT_TRUE(ReadBytes(ini) == old_ini) << "the file changed";
    for (const auto& entry : fs::directory_iterator(disk)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "Progs.ini" || name == "filler" || name[0] == 'e') << name;
    }
  }
}

}  // namespace
}  // namespace tavrin
