// Input and output faults of the converter: each ends with its exact message and leaves every
// file that was there byte for byte as it was, with nothing new beside it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "support/MessageOf.h"
#include "support/ProcessRun.h"
#include "support/RunConverter.h"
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
constexpr char kLine[] =
    "2020-08-09,10:15:00,2020-08-09,10:16:15,N0CALL,FN42,14.074000,FT8,-08,-12,50,,\r\n";

std::string Quoted(const fs::path& path) { return "\"" + fs::absolute(path).string() + "\""; }

struct FaultCase {
  const char* name;
  // Makes the fault in `dir` and gives the input and output to use and the expected message.
  void (*make)(const TempDir& dir, fs::path& log, fs::path& out, std::string& message);
};

const FaultCase kFaults[] = {
    {"input that does not exist",
     [](const TempDir& dir, fs::path& log, fs::path& out, std::string& message) {
       log = dir / "missing.log";
       out = dir / "wsjtx_log.adi";
       message = "Cannot open file " + Quoted(log) + ". No such file or directory.";
     }},
    {"input that is a directory",
     [](const TempDir& dir, fs::path& log, fs::path& out, std::string& message) {
       log = dir / "logs";
       fs::create_directory(log);
       out = dir / "wsjtx_log.adi";
       message = "Cannot open file " + Quoted(log) + ". Is a directory.";
     }},
    {"input below a regular file",
     [](const TempDir& dir, fs::path& log, fs::path& out, std::string& message) {
       WriteBytes(dir / "plain.txt", "text");
       log = dir / "plain.txt" / "wsjtx.log";
       out = dir / "wsjtx_log.adi";
       message = "Cannot open file " + Quoted(log) + ". Not a directory.";
     }},
    {"output folder that does not exist",
     [](const TempDir& dir, fs::path& log, fs::path& out, std::string& message) {
       log = dir / "wsjtx.log";
       WriteBytes(log, std::string(kLine) + kLine);
       out = dir / "missing" / "wsjtx_log.adi";
       message = "Cannot create file " + Quoted(out) + ". No such file or directory.";
     }},
    {"output name that is a directory",
     [](const TempDir& dir, fs::path& log, fs::path& out, std::string& message) {
       log = dir / "wsjtx.log";
       WriteBytes(log, std::string(kLine) + kLine);
       out = dir / "adi";
       fs::create_directory(out);
       WriteBytes(out / "inside.adi", kOldOutput);
       message = "Cannot create file " + Quoted(out) + ". Is a directory.";
     }},
    {"output below a regular file",
     [](const TempDir& dir, fs::path& log, fs::path& out, std::string& message) {
       log = dir / "wsjtx.log";
       WriteBytes(log, std::string(kLine) + kLine);
       out = dir / "wsjtx_log.adi" / "x.adi";
       message = "Cannot create file " + Quoted(out) + ". Not a directory.";
     }},
};

// Faults of permission: they bind only a user who is not root.
const FaultCase kPermissionFaults[] = {
    {"input that may not be read",
     [](const TempDir& dir, fs::path& log, fs::path& out, std::string& message) {
       log = dir / "wsjtx.log";
       WriteBytes(log, std::string(kLine) + kLine);
       fs::permissions(log, fs::perms::none);
       out = dir / "wsjtx_log.adi";
       message = "Cannot open file " + Quoted(log) + ". Permission denied.";
     }},
    {"output folder that may not be written",
     [](const TempDir& dir, fs::path& log, fs::path& out, std::string& message) {
       log = dir / "wsjtx.log";
       WriteBytes(log, std::string(kLine) + kLine);
       fs::create_directory(dir / "locked");
       out = dir / "locked" / "wsjtx_log.adi";
       fs::permissions(dir / "locked", fs::perms(0555));
       message = "Cannot create file " + Quoted(out) + ". Permission denied.";
     }},
    {"output that may not be written",
     [](const TempDir& dir, fs::path& log, fs::path& out, std::string& message) {
       log = dir / "wsjtx.log";
       WriteBytes(log, std::string(kLine) + kLine);
       out = dir / "wsjtx_log.adi";
       fs::permissions(out, fs::perms(0444));
       message = "Cannot create file " + Quoted(out) + ". Permission denied.";
     }},
};

template <std::size_t N>
void ExpectFaults(const FaultCase (&faults)[N], const fs::path& converter = TAVRIN_CONVERT_PATH) {
  for (const FaultCase& fault : faults) {
    SCOPED_TRACE(fault.name);
    TempDir dir;
    WriteBytes(dir / "wsjtx_log.adi", kOldOutput);
    fs::path log;
    fs::path out;
    std::string message;
    fault.make(dir, log, out, message);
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

TEST(ConverterFaults, PermissionsEndWithTheirMessageAndLeaveEveryFileAsItWas) {
  // The build folder may be closed to other users: the converter runs from a copy they reach.
  const TempDir programs;
  fs::permissions(programs.path(), fs::perms(0755));
  const fs::path converter = programs / "tavrin-convert";
  fs::copy_file(TAVRIN_CONVERT_PATH, converter);
  fs::permissions(converter, fs::perms(0755));
  test::AsUnprivilegedUser([&] { ExpectFaults(kPermissionFaults, converter); });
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
            "Stream write error");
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
  std::string log_text;
  for (int i = 0; i < 2000; ++i) log_text += kLine;  // about 400 kB of ADIF, far above 64 kB
  WriteBytes(dir / "wsjtx.log", log_text);
  const std::string old_output(20000, 'x');
  WriteBytes(disk / "wsjtx_log.adi", old_output);

  const auto result = test::RunConverter(dir / "wsjtx.log", disk / "wsjtx_log.adi", "windows-1252");

  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "tavrin-convert: Stream write error.\n");
  EXPECT_EQ(ReadBytes(disk / "wsjtx_log.adi"), old_output);
  EXPECT_EQ(ListTree(disk), "wsjtx_log.adi\n");
}

TEST(ConverterFaults, AFullDiskThroughTheWriterSeamLeavesTheFileAsItWas) {
  TempDir dir;
  ExpectFullDiskThroughInjectedWriter(dir);
}

}  // namespace
}  // namespace tavrin
