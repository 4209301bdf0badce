#include "write/Spool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Error.h"

namespace tavrin {
namespace {

constexpr std::size_t kCopyBytes = std::size_t{1} << 20;
constexpr std::size_t kSendBytes = std::size_t{1} << 30;

std::filesystem::path TemporaryFolder() {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && *tmpdir == '/') return tmpdir;
  return "/tmp";
}

// A file without a name, gone with its descriptor; where the file system has no such files,
// a named one that is unlinked at once.
FileDescriptor UnnamedFile() {
  const std::filesystem::path folder = TemporaryFolder();
  FileDescriptor fd = OpenFile(folder, O_TMPFILE | O_RDWR, 0600);
  if (fd.valid()) return fd;
  std::string name = (folder / "tavrin-spool-XXXXXX").native();
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(name.c_str());
  return FileDescriptor(named);
}

}  // namespace

void Spool::Write(std::string_view bytes) {
  size_ += bytes.size();
  if (!file_.valid() && memory_.size() + bytes.size() > memory_limit_) Spill();
  if (file_.valid()) {
    WriteAll(file_.get(), bytes);
  } else {
    // Room for the whole limit at once: growing by doubling copies and faults pages again.
    if (memory_.empty()) memory_.reserve(memory_limit_);
    memory_.append(bytes);
  }
}

// Moves what memory holds into the file; without a file the bytes stay in memory.
void Spool::Spill() {
  file_ = UnnamedFile();
  if (!file_.valid()) return;
  WriteAll(file_.get(), memory_);
  std::string().swap(memory_);
}

// Lets the kernel copy the file into the descriptor; false, having copied nothing, where it
// cannot.
bool Spool::SendTo(int fd) const {
  off_t offset = 0;
  while (static_cast<std::uint64_t>(offset) < size_) {
    // A piece that any std::size_t holds; the kernel sends at most about 2 GiB a call anyway.
    const auto piece = static_cast<std::size_t>(
        std::min<std::uint64_t>(size_ - static_cast<std::uint64_t>(offset), kSendBytes));
    const ssize_t sent =
        RetryUntilReady(fd, POLLOUT, [&] { return ::sendfile(fd, file_.get(), &offset, piece); });
    if (sent < 0 && offset == 0 && (errno == EINVAL || errno == ENOSYS)) return false;
    if (sent <= 0) throw StreamWriteError(sent < 0 ? errno : 0);
  }
  return true;
}

void Spool::CopyTo(ByteSink& sink) const {
  if (!file_.valid()) {
    if (!memory_.empty()) sink.Write(memory_);
    return;
  }
  if (sink.PlainDescriptor() >= 0 && SendTo(sink.PlainDescriptor())) return;
  const auto buffer = std::make_unique<char[]>(kCopyBytes);
  off_t offset = 0;
  for (;;) {
    const ssize_t got =
        RetryInterrupted([&] { return ::pread(file_.get(), buffer.get(), kCopyBytes, offset); });
    if (got < 0) throw StreamWriteError(errno);
    if (got == 0) break;
    sink.Write(std::string_view(buffer.get(), static_cast<std::size_t>(got)));
    offset += got;
  }
  if (static_cast<std::uint64_t>(offset) != size_) throw StreamWriteError();
}

}  // namespace tavrin
