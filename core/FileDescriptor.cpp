#include "FileDescriptor.h"

#include <fcntl.h>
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

ssize_t SystemWrite(int fd, const void* data, std::size_t size) {
  ssize_t stored;
  do {
    stored = ::write(fd, data, size);
  } while (stored < 0 && errno == EINTR);
  return stored;
}

void WriteAll(int fd, std::string_view bytes, const WriteFunction& write) {
  while (!bytes.empty()) {
    const ssize_t stored = write(fd, bytes.data(), bytes.size());
    if (stored <= 0) throw StreamWriteError();
    bytes.remove_prefix(std::min(bytes.size(), static_cast<std::size_t>(stored)));
  }
}

}  // namespace tavrin
