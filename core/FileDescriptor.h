#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

// A log or an output past 2 GiB is opened, sized and written at any offset on every processor.
static_assert(sizeof(off_t) == 8, "off_t must be 64 bits wide: build with _FILE_OFFSET_BITS=64");

namespace tavrin {

// An open file descriptor, closed when it goes. -1 holds none.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const noexcept { return fd_; }
  bool valid() const noexcept { return fd_ >= 0; }

  // Gives the descriptor up without closing it, for the owner it moves to; this object then
  // holds none.
  int Release() noexcept;

  // Closes now; false when the system reports that the close failed (data may be lost).
  bool Close() noexcept;

 private:
  int fd_ = -1;
};

// ::open, retried while a signal interrupts it, with O_CLOEXEC added. Check valid(); errno
// tells why it failed.
FileDescriptor OpenFile(const std::filesystem::path& file, int flags, mode_t mode = 0);

// Stores up to `size` bytes from `data` in the open file `fd` as ::write does: returns the
// number of bytes stored, or -1 with errno set. Tests pass writers that fail.
using WriteFunction = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

// ::write, retried while a signal interrupts it; a descriptor that is not ready (a
// non-blocking pipe or terminal that is full) is waited for.
ssize_t SystemWrite(int fd, const void* data, std::size_t size);

// True for the errno of a non-blocking descriptor that is not ready yet: EAGAIN, and
// EWOULDBLOCK where a system gives it another number.
bool NotReady(int error_number);

// Waits until `fd` is ready for `events` (poll's POLLIN, POLLOUT); false when polling fails.
bool WaitFor(int fd, short events);

// Calls a system call again for as long as it fails because a signal interrupted it; returns
// its last result, negative with errno set when it failed.
template <class Call>
auto RetryInterrupted(Call call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

// As RetryInterrupted, and waits while the non-blocking `fd` it reads or writes is not ready
// for `events`.
template <class Call>
auto RetryUntilReady(int fd, short events, Call call) {
  for (;;) {
    const auto result = RetryInterrupted(call);
    if (result >= 0 || !NotReady(errno) || !WaitFor(fd, events)) return result;
  }
}

// ::read, retried and waited for as SystemWrite is.
ssize_t SystemRead(int fd, void* data, std::size_t size);

// ::fsync, retried while a signal interrupts it. False with errno set when it fails.
bool SyncFile(int fd);

// Writes every byte to `fd`, continuing a write that stores only part of them. Throws
// WriteError when a write stores nothing or fails.
void WriteAll(int fd, std::string_view bytes, const WriteFunction& write = SystemWrite);

}  // namespace tavrin
