// Input and output faults of the converter: each ends with its exact message and leaves every
// file that was there byte for byte as it was, with nothing new beside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <vector>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "support/MessageOf.h"
#include "support/Messages.h"
#include "support/ProcessRun.h"
#include "support/RunConverter.h"
#include "support/SampleLog.h"
#include "support/SmallTmpfs.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"
#include "write/AtomicFile.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::ListTree;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

constexpr char kOldOutput[] = "WSJT-X ADIF Export\r\n<eoh>\r\n<call:5>OLD01<eor>\r\n";

std::string Quoted(const fs::path& path) { return "\"" + fs::absolute(path).string() + "\""; }

// One fault, made in a folder that holds a sound log "wsjtx.log" and an old "wsjtx_log.adi":
// the converter reads `log` and writes `out`, after the folder `folder` (holding an old ADIF
// file) and the regular file `plain` are made, and `locked` is given the permissions `mode`.
// Its message names the log when `log_fails`, else the output, with the system's `reason`.
struct FaultCase {
  const char* name;
  const char* log = "wsjtx.log";
  const char* out = "wsjtx_log.adi";
  const char* folder = nullptr;
  const char* plain = nullptr;
  const char* locked = nullptr;
  fs::perms mode = fs::perms::none;
  bool log_fails = false;
  const char* reason = "";
};

const FaultCase kFaults[] = {
    {.name = "input that does not exist",
     .log = "missing.log",
     .log_fails = true,
     .reason = "No such file or directory"},
    {.name = "input that is a directory",
     .log = "logs",
     .folder = "logs",
     .log_fails = true,
     .reason = "Is a directory"},
    {.name = "input below a regular file",
     .log = "plain.txt/wsjtx.log",
     .plain = "plain.txt",
     .log_fails = true,
     .reason = "Not a directory"},
    {.name = "output folder that does not exist",
     .out = "missing/wsjtx_log.adi",
     .reason = "No such file or directory"},
    {.name = "output name that is a directory",
     .out = "adi",
     .folder = "adi",
     .reason = "Is a directory"},
    {.name = "output below a regular file",
     .out = "wsjtx_log.adi/x.adi",
     .reason = "Not a directory"},
};

// Faults of permission: they bind only a user who is not root.
const FaultCase kPermissionFaults[] = {
    {.name = "input that may not be read",
     .locked = "wsjtx.log",
     .mode = fs::perms::none,
     .log_fails = true,
     .reason = "Permission denied"},
    {.name = "output folder that may not be written",
     .out = "locked/wsjtx_log.adi",
     .folder = "locked",
     .locked = "locked",
     .mode = fs::perms(0555),
     .reason = "Permission denied"},
    {.name = "output that may not be written",
     .locked = "wsjtx_log.adi",
     .mode = fs::perms(0444),
     .reason = "Permission denied"},
};

template <std::size_t N>
void ExpectFaults(const FaultCase (&faults)[N], const fs::path& converter = TAVRIN_CONVERT_PATH) {
  for (const FaultCase& fault : faults) {
    SCOPED_TRACE(fault.name);
    TempDir dir;
    WriteBytes(dir / "wsjtx.log", test::SampleLog(2));
    WriteBytes(dir / "wsjtx_log.adi", kOldOutput);
    if (fault.folder != nullptr) {
      fs::create_directory(dir / fault.folder);
      WriteBytes(dir / fault.folder / "inside.adi", kOldOutput);
    }
    if (fault.plain != nullptr) WriteBytes(dir / fault.plain, "text");
    if (fault.locked != nullptr) fs::permissions(dir / fault.locked, fault.mode);
    const fs::path log = dir / fault.log;
    const fs::path out = dir / fault.out;
    const std::string message = (fault.log_fails ? "Cannot open file " + Quoted(log)
                                                 : "Cannot create file " + Quoted(out)) +
                                ". " + fault.reason + ".";
    const std::string before = ListTree(dir.path());

    const auto result = test::RunConverter(log, out, "windows-1252", {}, converter);

    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "tavrin-convert: " + message + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadBytes(dir / "wsjtx_log.adi"), kOldOutput);
    EXPECT_EQ(ListTree(dir.path()), before);
  }
}

TEST(ConverterFaults, EndWithTheirMessageAndLeaveEveryFileAsItWas) { ExpectFaults(kFaults); }

// The build folder may be closed to other users: they run the converter from a copy in `folder`.
fs::path ConverterOthersReach(const TempDir& folder) {
  fs::permissions(folder.path(), fs::perms(0755));
  const fs::path converter = folder / "tavrin-convert";
  fs::copy_file(TAVRIN_CONVERT_PATH, converter);
  fs::permissions(converter, fs::perms(0755));
  return converter;
}

TEST(ConverterFaults, PermissionsEndWithTheirMessageAndLeaveEveryFileAsItWas) {
  const TempDir programs;
  const fs::path converter = ConverterOthersReach(programs);
  test::AsUnprivilegedUser([&] { ExpectFaults(kPermissionFaults, converter); });
}

// Ctrl-C, a closed terminal, a shutdown, even SIGKILL while the converter writes: the program
// ends by the signal, the old output stays as it was and nothing new stands beside it. The log
// comes through a FIFO, so the converter is stopped half-way, with output already written.
TEST(ConverterFaults, AnInterruptedConversionLeavesNothingBehind) {
  const std::string lines =
      test::SampleLog(4000);  // far more ADIF than is held before it is written
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal_number));
    TempDir dir;
    const fs::path out = dir / "wsjtx_log.adi";
    WriteBytes(out, kOldOutput);
    const fs::path fifo = dir / "wsjtx.log";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string before = ListTree(dir.path());

    test::ProcessOptions options;
    options.while_running = [&](pid_t pid) {
      const int feed = ::open(fifo.c_str(), O_WRONLY);  // once the converter reads the log
      ASSERT_GE(feed, 0);
      for (std::size_t done = 0; done < lines.size();) {
        const ssize_t written = ::write(feed, lines.data() + done, lines.size() - done);
        ASSERT_GT(written, 0);
        done += static_cast<std::size_t>(written);
      }
      ::kill(pid, signal_number);  // before the end of the log can reach it
      ::close(feed);
    };
    const auto result =
        RunProcess({TAVRIN_CONVERT_PATH, "-o", out.string(), fifo.string()}, options);

    EXPECT_EQ(result.signal, signal_number);
    EXPECT_EQ(ReadBytes(out), kOldOutput);
    EXPECT_EQ(ListTree(dir.path()), before);
  }
}

// Where the folder refuses new files the output is rewritten in place. A write that fails
// part-way (the file size limit) puts the old content back; room that cannot be had (a full
// disk) fails before anything is overwritten. Each leaves the old file byte for byte.
TEST(ConverterFaults, AFailedRewriteInPlaceLeavesTheOldFile) {
  const TempDir programs;
  const fs::path converter = ConverterOthersReach(programs);
  const TempDir disk_folder;
  fs::permissions(disk_folder.path(), fs::perms(0755));
  test::SmallTmpfs tmpfs(disk_folder.path(), "size=512k,mode=0777");
  test::AsUnprivilegedUser([&] {
    struct Case {
      const char* what;
      fs::path folder;
      std::size_t old_size;
      long file_size_limit;
      const char* reason;
    };
    const TempDir dir;
    std::vector<Case> cases = {
        {"file size limit", dir / "locked", 20000, 100000, "File too large"}};
    if (tmpfs.mounted()) {
      // 512 kB hold the old 300 kB, but not the new 800 kB.
      cases.push_back({"full disk", disk_folder / "locked", 300000, -1, "No space left on device"});
    }
    WriteBytes(dir / "wsjtx.log", test::SampleLog(4000));  // about 800 kB of ADIF
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const std::string old_output(c.old_size, 'x');
      fs::create_directory(c.folder);
      const fs::path out = c.folder / "wsjtx_log.adi";
      WriteBytes(out, old_output);
      fs::permissions(c.folder, fs::perms(0555));
      test::ProcessOptions options;
      options.file_size_limit = c.file_size_limit;
      const auto result = RunProcess({converter.string(), "--codepage", "windows-1252", "-o",
                                      out.string(), (dir / "wsjtx.log").string()},
                                     options);
      EXPECT_EQ(result.exit_code, 1);
      EXPECT_EQ(result.err,
                "tavrin-convert: " + out.string() + ": Stream write error (" + c.reason + ").\n");
      EXPECT_TRUE(ReadBytes(out) == old_output) << "the old file changed";
      EXPECT_EQ(ListTree(c.folder), "wsjtx_log.adi\n");
      fs::permissions(c.folder, fs::perms(0755));
    }

    // An old file larger than the limit cannot even be written back whole: said plainly.
    fs::create_directory(dir / "big");
    const fs::path out = dir / "big" / "wsjtx_log.adi";
    WriteBytes(out, std::string(300000, 'x'));
    fs::permissions(dir / "big", fs::perms(0555));
    test::ProcessOptions options;
    options.file_size_limit = 100000;
    const auto result = RunProcess({converter.string(), "--codepage", "windows-1252", "-o",
                                    out.string(), (dir / "wsjtx.log").string()},
                                   options);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err,
              "tavrin-convert: Cannot restore file " + Quoted(out) + ". File too large.\n");
    EXPECT_EQ(ListTree(dir / "big"), "wsjtx_log.adi\n");
    fs::permissions(dir / "big", fs::perms(0755));
  });
}

// A writer that stores part of the bytes and then finds the disk full: the fault without the
// rights to mount a small disk.
void ExpectFullDiskThroughInjectedWriter(const TempDir& dir) {
  const fs::path out = dir / "wsjtx_log.adi";
  const std::string old_output(20000, 'x');
  WriteBytes(out, old_output);
  std::size_t room = 65536;
  const WriteFunction full_disk = [&room](int fd, const void* data, std::size_t size) -> ssize_t {
    if (room == 0) {
      errno = ENOSPC;
      return -1;
    }
    const std::size_t stored = std::min(size, room);
    room -= stored;
    return ::write(fd, data, stored);
  };
  EXPECT_EQ(test::MessageOf([&] { WriteFileAtomically(out, std::string(400000, 'y'), full_disk); }),
            test::kStreamWriteError);
  EXPECT_EQ(ReadBytes(out), old_output);
  EXPECT_EQ(ListTree(dir.path()), "wsjtx_log.adi\n");
}

TEST(ConverterFaults, AFullDiskLeavesTheExistingOutputAsItWas) {
  TempDir dir;
  const fs::path disk = dir / "disk";
  fs::create_directory(disk);
  test::SmallTmpfs tmpfs(disk, "size=64k");
  if (!tmpfs.mounted()) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and mount rights); "
                    "AFullDiskThroughTheWriterSeamLeavesTheFileAsItWas covers the fault";
  }
  WriteBytes(dir / "wsjtx.log", test::SampleLog(2000));  // about 400 kB of ADIF, far above 64 kB
  const std::string old_output(20000, 'x');
  WriteBytes(disk / "wsjtx_log.adi", old_output);

  const auto result = test::RunConverter(dir / "wsjtx.log", disk / "wsjtx_log.adi", "windows-1252");

  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "tavrin-convert: " + (disk / "wsjtx_log.adi").string() +
                            ": Stream write error (No space left on device).\n");
  EXPECT_EQ(ReadBytes(disk / "wsjtx_log.adi"), old_output);
  EXPECT_EQ(ListTree(disk), "wsjtx_log.adi\n");
}

TEST(ConverterFaults, AFullDiskThroughTheWriterSeamLeavesTheFileAsItWas) {
  TempDir dir;
  ExpectFullDiskThroughInjectedWriter(dir);
}

}  // namespace
}  // namespace tavrin
