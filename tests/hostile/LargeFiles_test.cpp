// Files past 4 GiB, beyond where a 32-bit processor's off_t and std::size_t end: a log that
// large opens and reads, and a spool that large gives back every byte, whether the kernel
// copies it or it is read back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "read/LogLineReader.h"
#include "support/Environment.h"
#include "support/TempDir.h"
#include "text/CodePage.h"
#include "write/ByteSink.h"
#include "write/Spool.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kPast4GiB = (std::uint64_t{1} << 32) + (std::uint64_t{1} << 20);

// The log's lines, then a hole up to past 4 GiB, which takes no room on the disk.
TEST(LargeFiles, ALogPast4GiBOpensAndReadsFromItsStart) {
  const test::TempDir dir;
  const fs::path log = dir / "wsjtx.log";
  test::WriteBytes(log, "first\r\nsecond\r\n");
  if (::truncate(log.c_str(), static_cast<off_t>(kPast4GiB)) != 0) {
    GTEST_SKIP() << "the file system holds no file this large: " << std::strerror(errno);
  }
  LogLineReader reader(log, CodePage("utf-8"));
  EXPECT_EQ(reader.FileSize(), kPast4GiB);  // whole, where size_t is 32 bits wide too
  TextView line;
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(Text(line), u"first");
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(Text(line), u"second");
}

// Counts what it is given and keeps the last bytes.
class CountingSink : public ByteSink {
 public:
  void Write(std::string_view bytes) override {
    count_ += bytes.size();
    tail_.append(bytes.substr(bytes.size() > kTail ? bytes.size() - kTail : 0));
    if (tail_.size() > kTail) tail_.erase(0, tail_.size() - kTail);
  }
  std::uint64_t count() const { return count_; }
  const std::string& tail() const { return tail_; }

 private:
  static constexpr std::size_t kTail = 16;
  std::uint64_t count_ = 0;
  std::string tail_;
};

// What a pipe's other end receives, read on a thread of its own.
CountingSink ThroughPipe(const Spool& spool) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  CountingSink received;
  std::thread reader([&] {
    std::vector<char> buffer(std::size_t{1} << 20);
    ssize_t got = 0;
    while ((got = ::read(ends[0], buffer.data(), buffer.size())) > 0) {
      received.Write(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
    ::close(ends[0]);
  });
  try {
    DescriptorSink sink(ends[1]);  // a plain descriptor: the kernel copies the spool's file
    spool.CopyTo(sink);
  } catch (...) {
    ::close(ends[1]);
    reader.join();
    throw;
  }
  ::close(ends[1]);
  reader.join();
  return received;
}

// Memory's file system where it has room, else the usual temporary folder: on a disk,
// 4 GiB take minutes to write.
const char* RoomyTemporaryFolder() {
  struct statvfs memory {};
  const bool roomy = ::statvfs("/dev/shm", &memory) == 0 &&
                     std::uint64_t{memory.f_bavail} * memory.f_frsize > 2 * kPast4GiB;
  return roomy ? "/dev/shm" : std::getenv("TMPDIR");
}

TEST(LargeFiles, ASpoolPast4GiBGivesBackEveryByte) {
  const test::ScopedEnvironment roomy({{"TMPDIR", RoomyTemporaryFolder()}});
  const test::TempDir tmp;
  const test::ScopedEnvironment tmpdir({{"TMPDIR", tmp.path().c_str()}});
  Spool spool;
  const std::string piece(std::size_t{1} << 20, 'x');
  for (std::uint64_t i = 1; i < kPast4GiB / piece.size(); ++i) spool.Write(piece);
  spool.Write(std::string_view(piece).substr(3));
  spool.Write("end");
  EXPECT_EQ(spool.size(), kPast4GiB);

  CountingSink read_back;
  spool.CopyTo(read_back);
  EXPECT_EQ(read_back.count(), kPast4GiB);
  EXPECT_TRUE(read_back.tail().ends_with("xend"));

  const CountingSink copied = ThroughPipe(spool);
  EXPECT_EQ(copied.count(), kPast4GiB);
  EXPECT_TRUE(copied.tail().ends_with("xend"));
}

}  // namespace
}  // namespace tavrin
