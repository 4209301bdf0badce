/*
 * Retries system calls that a signal interrupts, and has a read or write wait in poll() while its
 * descriptor is not ready. Moving, closing and destroying a FileDescriptor all go through
 * Release(), so a descriptor has one owner at a time. WriteAll() drives a write function, by
 * default SystemWrite(), until no bytes are left.
 */
#include "FileDescriptor.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "Error.h"

namespace tavrin {

FileDescriptor::~FileDescriptor() { Close(); }

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.Release();
  }
  return *this;
}

int FileDescriptor::Release() noexcept {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

bool FileDescriptor::Close() noexcept {
  // The member is -1 before ::close runs, so a second Close() closes nothing and returns true.
  const int fd = Release();
  // A close interrupted by a signal has closed the descriptor all the same on Linux.
  return fd < 0 || ::close(fd) == 0 || errno == EINTR;
}

FileDescriptor OpenFile(const std::filesystem::path& file, int flags, mode_t mode) {
  return FileDescriptor(
      RetryInterrupted([&] { return ::open(file.c_str(), flags | O_CLOEXEC, mode); }));
}

bool WaitFor(int fd, short events) {
  // The timeout of -1 sets no limit on the wait.
  pollfd entry{fd, events, 0};
  return RetryInterrupted([&] { return ::poll(&entry, 1, -1); }) > 0;
}

bool NotReady(int error_number) { return error_number == EAGAIN || error_number == EWOULDBLOCK; }

ssize_t SystemWrite(int fd, const void* data, std::size_t size) {
  return RetryUntilReady(fd, POLLOUT, [&] { return ::write(fd, data, size); });
}

ssize_t SystemRead(int fd, void* data, std::size_t size) {
  return RetryUntilReady(fd, POLLIN, [&] { return ::read(fd, data, size); });
}

bool SyncFile(int fd) {
  return RetryInterrupted([&] { return ::fsync(fd); }) == 0;
}

void WriteAll(int fd, std::string_view bytes, const WriteFunction& write) {
  while (!bytes.empty()) {
    const ssize_t stored = write(fd, bytes.data(), bytes.size());
    if (stored <= 0) throw StreamWriteError(stored < 0 ? errno : 0);
    // remove_prefix must not exceed the view's size, so a larger count from `write` is capped.
    bytes.remove_prefix(std::min(bytes.size(), static_cast<std::size_t>(stored)));
  }
}

}  // namespace tavrin
