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
  const int fd = Release();
  // A close interrupted by a signal has closed the descriptor all the same on Linux.
  return fd < 0 || ::close(fd) == 0 || errno == EINTR;
}

FileDescriptor OpenFile(const std::filesystem::path& file, int flags, mode_t mode) {
  int fd = -1;
  do {
    fd = ::open(file.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return FileDescriptor(fd);
}

bool WaitFor(int fd, short events) {
  pollfd entry{fd, events, 0};
  int ready;
  do {
    ready = ::poll(&entry, 1, -1);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

bool NotReady(int error_number) { return error_number == EAGAIN || error_number == EWOULDBLOCK; }

ssize_t SystemWrite(int fd, const void* data, std::size_t size) {
  for (;;) {
    const ssize_t stored = ::write(fd, data, size);
    if (stored >= 0) return stored;
    if (errno == EINTR) continue;
    if (!NotReady(errno) || !WaitFor(fd, POLLOUT)) return -1;
  }
}

ssize_t SystemRead(int fd, void* data, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd, data, size);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    if (!NotReady(errno) || !WaitFor(fd, POLLIN)) return -1;
  }
}

bool SyncFile(int fd) {
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

void WriteAll(int fd, std::string_view bytes, const WriteFunction& write) {
  while (!bytes.empty()) {
    const ssize_t stored = write(fd, bytes.data(), bytes.size());
    if (stored <= 0) throw StreamWriteError(stored < 0 ? errno : 0);
    bytes.remove_prefix(std::min(bytes.size(), static_cast<std::size_t>(stored)));
  }
}

}  // namespace tavrin
