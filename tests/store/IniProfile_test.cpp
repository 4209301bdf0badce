/*
 * Checks reading and writing profile strings in real files inside a temporary folder. Reads must
 * fall back to the caller's default without an error, whereas writes that cannot be done must
 * throw an error naming the full path and leave the folder as it was. Writes that succeed are
 * compared byte for byte, along with what surrounds the file: links, permissions and leftover
 * files. The permission cases run as an unprivileged user.
 */
#include "IniProfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "support/MessageOf.h"
#include "support/Messages.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using tavrin::test::ReadBytes;
using tavrin::test::TempDir;
using tavrin::test::WriteBytes;

// Comparing both sides as UTF-8 lets a failed check print them as plain text.
std::string Utf8(const Text& text) { return Utf16ToUtf8(text); }

// The default stands in for a missing key, section or file, and for a path that cannot be opened
// as a file. A key that is present but empty gives the empty string instead, so a caller can tell
// an emptied value from one never written.
TEST(IniProfile, ReadGivesTheDefaultWhereNothingCanBeRead) {
  TempDir dir;
  WriteBytes(dir / "Progs.ini", "[TForm1]\nFlags=2\nEmpty=\n");
  WriteBytes(dir / "plain", "not a folder");
  fs::create_directory(dir / "folder.ini");
  struct Case {
    const char* name;
    fs::path file;
    const char16_t* section;
    const char16_t* key;
    const char16_t* expected;
  };
  const Case cases[] = {
      {"value", dir / "Progs.ini", u"TForm1", u"Flags", u"2"},
      {"empty value is no default", dir / "Progs.ini", u"TForm1", u"Empty", u""},
      {"key missing", dir / "Progs.ini", u"TForm1", u"ShowCmd", u"fallback"},
      {"section missing", dir / "Progs.ini", u"TForm2", u"Flags", u"fallback"},
      {"file missing", dir / "none.ini", u"TForm1", u"Flags", u"fallback"},
      {"a folder by that name", dir / "folder.ini", u"TForm1", u"Flags", u"fallback"},
      {"below a regular file", dir / "plain" / "Progs.ini", u"TForm1", u"Flags", u"fallback"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8(ReadProfileString(c.file, c.section, c.key, u"fallback")), Utf8(c.expected))
        << c.name;
  }
}

// The first write creates the file, the second adds a key below the first, and the third finds
// both names despite their lower case. It changes 0 to 5 and keeps the spelling already in the
// file.
TEST(IniProfile, WritesCreateTheFileThenEditItAndLeaveNoTemporaryFile) {
  TempDir dir;
  const fs::path file = dir / "Progs.ini";
  WriteProfileStrings(file, u"TForm1", std::array{ProfileEntry{u"FormVersion", u"0"}});
  WriteProfileStrings(file, u"TForm1", std::array{ProfileEntry{u"Flags", u"0"}});
  WriteProfileStrings(file, u"tform1", std::array{ProfileEntry{u"formversion", u"5"}});
  EXPECT_EQ(ReadBytes(file), "[TForm1]\nFormVersion=5\nFlags=0\n");
  // A temporary file left beside the target by one of the three writes would show up as a second
  // name here.
  EXPECT_EQ(test::FolderNames(dir.path()), std::vector<std::string>{"Progs.ini"});
}

TEST(IniProfile, WriteKeepsTheRestOfAnExistingFileByteForByte) {
  TempDir dir;
  const fs::path file = dir / "Progs.ini";
  // Things a careless rewrite would lose: a UTF-8 mark, a byte that is not valid UTF-8, blanks at
  // a line's end and an empty line. The NormPos of another section must not be taken for the one
  // written below.
  const std::string head = "\xEF\xBB\xBF; kept \xE9\r\n[Other]\r\nNormPos = 1,2,3,4  \r\n\r\n";
  WriteBytes(file, head + "[TForm1]\r\nFlags=2\r\nVisible=1\r\n\r\n[Last]\r\nx=\"q\"");
  WriteProfileStrings(file, u"TForm1", std::array{ProfileEntry{u"Visible", u"0"}});
  // TForm1 has no NormPos yet, so the line goes after Visible and before the blank line that parts
  // the section from the next.
  WriteProfileStrings(file, u"TForm1", std::array{ProfileEntry{u"NormPos", u"100,50,700,500"}});
  EXPECT_EQ(ReadBytes(file), head +
                                 "[TForm1]\r\nFlags=2\r\nVisible=0\r\nNormPos=100,50,700,500\r\n"
                                 "\r\n[Last]\r\nx=\"q\"");
}

TEST(IniProfile, WriteGoesThroughASymbolicLinkAndKeepsPermissions) {
  TempDir dir;
  const fs::path target = dir / "real.ini";
  WriteBytes(target, "[TForm1]\nFlags=2\n");
  fs::permissions(target, fs::perms(0640));
  // The link's target is relative, so it has to be resolved against the folder of the link and not
  // the current one.
  fs::create_symlink("real.ini", dir / "Progs.ini");
  WriteProfileStrings(dir / "Progs.ini", u"TForm1", std::array{ProfileEntry{u"Flags", u"0"}});
  // Replacing the path itself with a new file would turn the link into a regular file and leave
  // real.ini with Flags=2.
  EXPECT_TRUE(fs::is_symlink(dir / "Progs.ini"));
  EXPECT_EQ(ReadBytes(target), "[TForm1]\nFlags=0\n");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
}

std::string WriteError(const fs::path& file) {
  return test::MessageOf([&] {
    WriteProfileStrings(file, u"TForm1", std::array{ProfileEntry{u"FormVersion", u"0"}});
  });
}

TEST(IniProfile, FailedWriteNamesTheFullPathAndChangesNothing) {
  TempDir dir;
  WriteBytes(dir / "plain", "not a folder");
  fs::create_directory(dir / "Progs.ini");
  struct Case {
    const char* name;
    fs::path file;
  };
  const Case cases[] = {
      {"below a regular file", dir / "plain" / "Progs.ini"},
      {"a folder by that name", dir / "Progs.ini"},
      {"folder missing", dir / "gone" / "Progs.ini"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WriteError(c.file), test::UnableToWrite(c.file)) << c.name;
  }
  EXPECT_EQ(ReadBytes(dir / "plain"), "not a folder");
  // The listing also shows that the missing folder "gone" was not created on the way to failing.
  EXPECT_EQ(test::FolderNames(dir.path()), (std::vector<std::string>{"Progs.ini", "plain"}));
  EXPECT_TRUE(fs::is_empty(dir / "Progs.ini"));
}

TEST(IniProfile, FailedWriteOfARelativeNameShowsTheFullPath) {
  TempDir dir;
  WriteBytes(dir / "plain", "not a folder");
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  // The path is relative and takes a detour through "..", yet the message must show it absolute
  // and without the detour. The current folder belongs to the whole process, so it is put back
  // before the check, whose failure then cannot affect later tests.
  const std::string message = WriteError(fs::path("plain") / ".." / "plain" / "Progs.ini");
  fs::current_path(before);
  EXPECT_EQ(message, test::UnableToWrite(dir / "plain" / "Progs.ini"));
}

TEST(IniProfile, ReadOnlyFileFailsAndReadOnlyFolderIsWrittenInPlace) {
  // Root passes over permission bits, so under root neither write would be refused.
  test::AsUnprivilegedUser([] {
    TempDir dir;
    const fs::path read_only = dir / "readonly.ini";
    WriteBytes(read_only, "[TForm1]\nFlags=2\n");
    fs::permissions(read_only, fs::perms(0444));
    // The folder here is writable, so putting a new file in place of the read-only one would work;
    // the write must respect the file's own mode and fail.
    EXPECT_EQ(WriteError(read_only), test::UnableToWrite(read_only));
    EXPECT_EQ(ReadBytes(read_only), "[TForm1]\nFlags=2\n");

    const fs::path folder = dir / "locked";
    fs::create_directory(folder);
    WriteBytes(folder / "Progs.ini", "[TForm1]\nNormPos=100,50,700,500\nFlags=2\n");
    // Without write permission on the folder no temporary file can be made in it, but the existing
    // file can still be opened and written. A new file cannot be created there, so the last write
    // fails.
    fs::permissions(folder, fs::perms(0555));
    WriteProfileStrings(folder / "Progs.ini", u"TForm1",
                        std::array{ProfileEntry{u"NormPos", u"1,2,3,4"}});
    EXPECT_EQ(ReadBytes(folder / "Progs.ini"), "[TForm1]\nNormPos=1,2,3,4\nFlags=2\n");
    EXPECT_EQ(WriteError(folder / "new.ini"), test::UnableToWrite(folder / "new.ini"));
  });
}

}  // namespace
}  // namespace tavrin
