/*
 * Checks that an output file gets its new content whole or keeps its old one, by writing to real
 * files, links and pipes in a temporary folder. Most tests call WriteFileAtomically; those that
 * look at the state between steps use AtomicFile itself, where Write gathers bytes, Commit makes
 * them visible and destruction without Commit drops them. A WriteFunction passed in place of
 * SystemWrite plays a full disk, an I/O error or a short write. Tests that depend on permission
 * bits run through AsUnprivilegedUser, since root is not bound by them.
 */
#include "write/AtomicFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Error.h"
#include "support/MessageOf.h"
#include "support/Messages.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"
#include "text/Text.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Gives the permission, set-id and sticky bits without the file type. stat follows symbolic links,
// so for a link this is the mode of its target. A failed stat is reported and gives 0, as `info`
// starts zeroed.
mode_t ModeOf(const fs::path& file) {
  struct stat info {};
  EXPECT_EQ(stat(file.c_str(), &info), 0);
  return info.st_mode & 07777;
}

// `folder_` refers into `temp_`, so `temp_` must stay declared first: members are initialized in
// the order of their declaration.
class AtomicFileTest : public testing::Test {
 protected:
  const test::TempDir temp_;
  const fs::path& folder_ = temp_.path();
};

TEST_F(AtomicFileTest, CreatesANewFileWithTheUmaskApplied) {
  // A new file's usual 0666 less the mask 027 gives the 0640 expected below. The mask belongs to
  // the whole process, so it is put back before anything else is created.
  const mode_t old_mask = umask(027);
  WriteFileAtomically(folder_ / "new.adi", "abc");
  umask(old_mask);
  EXPECT_EQ(test::ReadBytes(folder_ / "new.adi"), "abc");
  EXPECT_EQ(ModeOf(folder_ / "new.adi"), 0640u);
  EXPECT_EQ(test::FolderNames(folder_), std::vector<std::string>{"new.adi"});
}

TEST_F(AtomicFileTest, ReplacesALongerFileAndKeepsItsPermissionBits) {
  const fs::path file = folder_ / "old.adi";
  // The old file is far longer than the new three bytes, so a tail left behind would show. The
  // mode 0604 differs from the 0644 that the common mask 022 would give, so it must have come from
  // the old file.
  test::WriteBytes(file, std::string(5000, 'x'));
  ASSERT_EQ(chmod(file.c_str(), 0604), 0);
  WriteFileAtomically(file, "new");
  EXPECT_EQ(test::ReadBytes(file), "new");
  EXPECT_EQ(ModeOf(file), 0604u);
  EXPECT_EQ(test::FolderNames(folder_), std::vector<std::string>{"old.adi"});
}

TEST_F(AtomicFileTest, WritesThroughSymbolicLinksToTheFileTheyName) {
  fs::create_directory(folder_ / "real");
  fs::create_directory(folder_ / "links");
  test::WriteBytes(folder_ / "real" / "log.adi", "old");
  ASSERT_EQ(chmod((folder_ / "real" / "log.adi").c_str(), 0600), 0);
  // A relative link to a relative link; each is relative to the folder that holds it.
  fs::create_symlink("../real/log.adi", folder_ / "links" / "first");
  fs::create_symlink("first", folder_ / "links" / "second");
  // A link to a file that does not exist yet.
  fs::create_symlink(folder_ / "real" / "fresh.adi", folder_ / "links" / "dangling");

  WriteFileAtomically(folder_ / "links" / "second", "new");
  WriteFileAtomically(folder_ / "links" / "dangling", "fresh");

  // Renaming a new file over the link's own name would have turned the link into a plain file and
  // left the target old.
  EXPECT_TRUE(fs::is_symlink(folder_ / "links" / "second"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "links" / "dangling"));
  EXPECT_EQ(test::ReadBytes(folder_ / "real" / "log.adi"), "new");
  EXPECT_EQ(ModeOf(folder_ / "real" / "log.adi"), 0600u);
  EXPECT_EQ(test::ReadBytes(folder_ / "real" / "fresh.adi"), "fresh");
  EXPECT_EQ(test::FolderNames(folder_ / "real"),
            (std::vector<std::string>{"fresh.adi", "log.adi"}));
}

TEST_F(AtomicFileTest, ALoopOfLinksCannotBeCreated) {
  // Each link names the other, so following them never reaches a file. The message must name the
  // path as the caller gave it.
  fs::create_symlink("b", folder_ / "a");
  fs::create_symlink("a", folder_ / "b");
  EXPECT_EQ(test::MessageOf([&] { WriteFileAtomically(folder_ / "a", "x"); }),
            test::CannotCreate(folder_ / "a", "Too many levels of symbolic links"));
}

TEST_F(AtomicFileTest, AFileThatCannotBeCreatedNamesItsFullPathAndTheReason) {
  fs::create_directory(folder_ / "taken");
  test::WriteBytes(folder_ / "plain", "x");
  const fs::path old_dir = fs::current_path();
  fs::current_path(folder_);
  // `full` is the path the message must show for `file`. A relative path is completed with the
  // current folder and loses its "." part, so "missing/./out.adi" ends in "missing/out.adi", but
  // the slash at the end of "taken/" stays.
  struct Case {
    fs::path file;
    fs::path full;
    const char* reason;
  } cases[] = {
      {folder_ / "missing" / "out.adi", folder_ / "missing" / "out.adi",
       "No such file or directory"},
      {"missing/./out.adi", folder_ / "missing" / "out.adi", "No such file or directory"},
      {folder_ / "taken", folder_ / "taken", "Is a directory"},
      {"taken/", folder_ / "taken/", "Is a directory"},
      {folder_ / "plain" / "out.adi", folder_ / "plain" / "out.adi", "Not a directory"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(test::MessageOf([&] { WriteFileAtomically(c.file, "bytes"); }),
              test::CannotCreate(c.full, c.reason))
        << c.file;
  }
  // The current folder belongs to the whole process, so it is put back for the tests that follow.
  fs::current_path(old_dir);
  // No failed case may leave a trace: the plain file used as a folder keeps its byte, and the
  // folder used as a file stays empty.
  EXPECT_EQ(test::ReadBytes(folder_ / "plain"), "x");
  EXPECT_EQ(test::FolderNames(folder_), (std::vector<std::string>{"plain", "taken"}));
  EXPECT_TRUE(fs::is_empty(folder_ / "taken"));
}

TEST_F(AtomicFileTest, StandardOutputAsAPipeIsWrittenInPlace) {
  // As "/dev/stdout" names it: a link through /proc whose text is "pipe:[...]", no path.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  WriteFileAtomically("/proc/self/fd/" + std::to_string(ends[1]), "piped");
  // With the last writing end closed, the read below returns 0 instead of waiting forever if
  // nothing was written.
  close(ends[1]);
  char buffer[16] = {};
  const ssize_t got = read(ends[0], buffer, sizeof buffer);
  close(ends[0]);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(got, 0))), "piped");
}

TEST(AtomicFile, AFileThatMayNotBeWrittenIsNotReplaced) {
  // The folder belongs to the unprivileged user and would allow a replacement by renaming. The
  // refusal must therefore come from the file's own mode, 0444.
  test::AsUnprivilegedUser([] {
    const test::TempDir folder;
    const fs::path file = folder.Write("locked.adi", "old");
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    EXPECT_EQ(test::MessageOf([&] { WriteFileAtomically(file, "new"); }),
              test::CannotCreate(file, "Permission denied"));
    EXPECT_EQ(test::ReadBytes(file), "old");
  });
}

TEST_F(AtomicFileTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  // Each `write` stands in for the system's write: it returns the number of bytes stored, or -1
  // with errno set. A return of 0 must count as a failure too, since a loop that simply tried
  // again would never end.
  struct Case {
    const char* what;
    WriteFunction write;
  } cases[] = {
      {"stores nothing", [](int, const void*, std::size_t) -> ssize_t { return 0; }},
      {"disk full",
       [](int, const void*, std::size_t) -> ssize_t {
         errno = ENOSPC;
         return -1;
       }},
      {"fails after a part",
       [calls = 0](int fd, const void* data, std::size_t) mutable -> ssize_t {
         // The first call goes on to store two bytes and the later ones fail, so the error comes
         // when part of the new content is already written.
         if (calls++ > 0) {
           errno = EIO;
           return -1;
         }
         return SystemWrite(fd, data, 2);
       }},
  };
  const fs::path file = folder_ / "keep.adi";
  test::WriteBytes(file, "old content");
  for (const Case& c : cases) {
    // The message is the same for the three causes, whatever errno holds.
    EXPECT_EQ(test::MessageOf([&] { WriteFileAtomically(file, "new content", c.write); }),
              test::kStreamWriteError)
        << c.what;
    EXPECT_EQ(test::ReadBytes(file), "old content") << c.what;
    EXPECT_EQ(test::FolderNames(folder_), std::vector<std::string>{"keep.adi"}) << c.what;
  }
  // Without an old file, a failed write must not leave a new one, not even an empty one.
  EXPECT_THROW(WriteFileAtomically(folder_ / "none.adi", "x", cases[0].write), Error);
  EXPECT_EQ(test::FolderNames(folder_), std::vector<std::string>{"keep.adi"});
}

TEST_F(AtomicFileTest, WritesThatStorePartOfTheBytesAreContinued) {
  std::string bytes;
  // The numbers 0 to 999 with their commas make 3890 bytes, which takes 1297 writes of at most
  // three. As the numbers differ, a part skipped or written twice would show.
  for (int i = 0; i < 1000; ++i) bytes += std::to_string(i) + ",";
  const WriteFunction three_at_a_time = [](int fd, const void* data, std::size_t size) {
    return SystemWrite(fd, data, std::min<std::size_t>(size, 3));
  };
  WriteFileAtomically(folder_ / "slow.adi", bytes, three_at_a_time);
  EXPECT_EQ(test::ReadBytes(folder_ / "slow.adi"), bytes);
}

TEST_F(AtomicFileTest, APipeIsWrittenInPlaceNotReplaced) {
  // Replacing a device or pipe would put a plain file where the node was (think /dev/null).
  const fs::path fifo = folder_ / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opened without blocking, so the read below fails instead of hanging if nothing arrived. The 16
  // bytes fit in the pipe's buffer, so the writer need not wait for a reader either.
  const int reader = open(fifo.c_str(), O_RDWR | O_NONBLOCK);  // a reader, so no open blocks
  ASSERT_GE(reader, 0);
  WriteFileAtomically(fifo, "through the pipe");
  char buffer[64] = {};
  const ssize_t got = read(reader, buffer, sizeof buffer);
  close(reader);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(got, 0))),
            "through the pipe");
  // The node must still be a pipe, and no temporary file may stand beside it.
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(test::FolderNames(folder_), std::vector<std::string>{"pipe"});
}

// The bytes go into a file without a name as they are written: the target changes only at the
// commit, and nothing an interruption could leave behind ever stands in the folder.
TEST_F(AtomicFileTest, TheNewContentHasNoNameUntilTheCommit) {
  const fs::path target = folder_ / "wsjtx_log.adi";
  test::WriteBytes(target, "old");
  {
    AtomicFile out(target);
    out.Write("new ");
    // A megabyte more, so that the folder is also looked at after a write too large for a small
    // buffer.
    out.Write(std::string(1 << 20, 'x'));
    EXPECT_EQ(test::FolderNames(folder_), std::vector<std::string>{"wsjtx_log.adi"});
    EXPECT_EQ(test::ReadBytes(target), "old");
  }
  // The block ended without a Commit, so the destructor has dropped the bytes and the target is as
  // before.
  EXPECT_EQ(test::FolderNames(folder_), std::vector<std::string>{"wsjtx_log.adi"});
  EXPECT_EQ(test::ReadBytes(target), "old");

  AtomicFile out(target);
  out.Write("new bytes");
  out.Commit();
  EXPECT_EQ(test::FolderNames(folder_), std::vector<std::string>{"wsjtx_log.adi"});
  EXPECT_EQ(test::ReadBytes(target), "new bytes");
}

// A file that must not be replaced is kept also when it appears while the output is written.
TEST_F(AtomicFileTest, KeepingAnExistingFileNeverReplacesIt) {
  const fs::path target = folder_ / "wsjtx_log.adi";
  const std::string exists = test::CannotCreate(target, "File exists");
  // Goes through the whole sequence with kKeep, under which an existing target makes it throw
  // instead of being replaced.
  const auto keep = [&](std::string_view bytes) {
    AtomicFile out(target, SystemWrite, AtomicFile::Existing::kKeep);
    out.Write(bytes);
    out.Commit();
  };

  keep("fresh");
  EXPECT_EQ(test::ReadBytes(target), "fresh");
  EXPECT_EQ(test::MessageOf([&] { keep("new"); }), exists);
  EXPECT_EQ(test::ReadBytes(target), "fresh");
  fs::remove(target);

  // A link that leads nowhere also counts as existing here. The message names the link itself, and
  // "nowhere.adi" is not created, whereas the default mode writes through such a link.
  fs::create_symlink("nowhere.adi", target);
  EXPECT_EQ(test::MessageOf([&] { keep("new"); }), exists);
  EXPECT_EQ(test::FolderNames(folder_), std::vector<std::string>{"wsjtx_log.adi"});
  fs::remove(target);

  EXPECT_EQ(test::MessageOf([&] {
              AtomicFile out(target, SystemWrite, AtomicFile::Existing::kKeep);
              out.Write("new");
              // The file appears after the constructor has run and before Commit, so a check made
              // only at the start would miss it and overwrite the file.
              test::WriteBytes(target, "appeared");
              out.Commit();
            }),
            exists);
  EXPECT_EQ(test::ReadBytes(target), "appeared");
  EXPECT_EQ(test::FolderNames(folder_), std::vector<std::string>{"wsjtx_log.adi"});
}

TEST_F(AtomicFileTest, APipeGetsNothingBeforeTheCommit) {
  int ends[2];
  // Without O_NONBLOCK the reads of the empty pipe below would wait forever. As the writing end
  // stays open, an empty pipe gives -1 and not the 0 of an end of file.
  ASSERT_EQ(pipe2(ends, O_NONBLOCK), 0);
  const std::string name = "/proc/self/fd/" + std::to_string(ends[1]);
  char buffer[64];
  {
    AtomicFile out(name);
    out.Write("never");
  }
  EXPECT_EQ(read(ends[0], buffer, sizeof buffer), -1);
  AtomicFile out(name);
  out.Write("all ");
  EXPECT_EQ(read(ends[0], buffer, sizeof buffer), -1);
  out.Write("at once");
  out.Commit();
  // One read returns both pieces, since Commit has sent the whole content by then.
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(read(ends[0], buffer, sizeof buffer))),
            "all at once");
  close(ends[0]);
  close(ends[1]);
}

// Where the folder refuses new files, the file the user may write is rewritten in place, once
// the whole output is ready; a new file there cannot be made.
TEST(AtomicFile, AFolderThatRefusesNewFilesHasItsFileRewrittenInPlace) {
  test::AsUnprivilegedUser([] {
    const test::TempDir folder;
    const fs::path file = folder.Write("wsjtx_log.adi", "a much longer old content");
    // Mode 0555 forbids creating or renaming files in the folder, while the file itself stays
    // writable.
    ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
    {
      AtomicFile out(file);
      out.Write("new");
      EXPECT_EQ(test::ReadBytes(file), "a much longer old content");
    }
    EXPECT_EQ(test::ReadBytes(file), "a much longer old content");  // no commit, no change
    WriteFileAtomically(file, "new");
    // The new content is shorter than the old, so the rewrite must also cut the file to three
    // bytes.
    EXPECT_EQ(test::ReadBytes(file), "new");
    EXPECT_EQ(test::FolderNames(folder.path()), std::vector<std::string>{"wsjtx_log.adi"});
    const fs::path fresh = folder / "fresh.adi";
    EXPECT_EQ(test::MessageOf([&] { WriteFileAtomically(fresh, "x"); }),
              test::CannotCreate(fresh, "Permission denied"));
    // The folder is made writable again so that its content can be deleted.
    chmod(folder.path().c_str(), 0755);
  });
}

// A rewrite in place that fails part-way puts the old content back, whether the new content
// is longer or shorter, and leaves nothing beside the file.
TEST(AtomicFile, ARewriteInPlaceThatFailsPartWayPutsTheOldContentBack) {
  test::AsUnprivilegedUser([] {
    const std::string longer_old(70000, 'o');
    const struct {
      const char* what;
      std::string old_content;
      std::string new_content;
      WriteFunction write;
    } cases[] = {
        {"stores nothing", "old", "new content",
         [](int, const void*, std::size_t) -> ssize_t { return 0; }},
        {"disk full after a part, longer", "old", std::string(50000, 'n'),
         [room = std::size_t{30000}](int fd, const void* data, std::size_t size) mutable {
           // Room for 30000 of the 50000 bytes: the file has grown from 3 bytes to 30000 when the
           // error comes, and must shrink again. Later calls of the same function object fail as
           // well, so the old content cannot be put back through it.
           if (room == 0) {
             errno = ENOSPC;
             return ssize_t{-1};
           }
           const ssize_t stored = SystemWrite(fd, data, std::min(size, room));
           room -= static_cast<std::size_t>(stored);
           return stored;
         }},
        {"error after a part, shorter", longer_old, std::string(1000, 'n'),
         [calls = 0](int fd, const void* data, std::size_t size) mutable -> ssize_t {
           // Ten bytes of the old 70000 are overwritten before the error. Both those bytes and the
           // full old length must be there afterwards.
           if (calls++ == 0) return SystemWrite(fd, data, std::min<std::size_t>(size, 10));
           errno = EIO;
           return -1;
         }},
    };
    for (const auto& c : cases) {
      const test::TempDir folder;
      const fs::path file = folder.Write("wsjtx_log.adi", c.old_content);
      ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
      EXPECT_EQ(test::MessageOf([&] { WriteFileAtomically(file, c.new_content, c.write); }),
                test::kStreamWriteError)
          << c.what;
      // Compared whole but not printed: the contents are long.
      EXPECT_TRUE(test::ReadBytes(file) == c.old_content) << c.what;
      EXPECT_EQ(test::FolderNames(folder.path()), std::vector<std::string>{"wsjtx_log.adi"})
          << c.what;
      chmod(folder.path().c_str(), 0755);
    }
  });
}

// A file that another user owns keeps its owner: it is rewritten in place rather than replaced
// by a file of the writer's.
TEST(AtomicFile, AnotherOwnersFileIsRewrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give the file to another owner";
  const test::TempDir folder;
  // Anyone may create files in this folder, and the file's mode lets anyone write it. What rules
  // out a replacement is thus the owner alone, not a refusal by the folder.
  ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
  const fs::path file = folder.Write("wsjtx_log.adi", "root's old content");
  ASSERT_EQ(chmod(file.c_str(), 0666), 0);
  test::AsUnprivilegedUser([&] {
    WriteFileAtomically(file, "new");
    EXPECT_EQ(test::FolderNames(folder.path()), std::vector<std::string>{"wsjtx_log.adi"});
  });
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  // A file renamed into place would belong to the unprivileged user, so the owner 0 shows that the
  // old file itself was written.
  EXPECT_EQ(info.st_uid, 0u);
  EXPECT_EQ(test::ReadBytes(file), "new");
}

}  // namespace
}  // namespace tavrin
