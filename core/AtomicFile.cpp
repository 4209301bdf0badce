#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <system_error>

#include "Error.h"
#include "FileError.h"
#include "Text.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

Error CannotCreate(const fs::path& file, int error_number) {
  return FileError("Cannot create file", file, error_number);
}

Error StreamWriteError() { return Error(u"Stream write error"); }

// Follows the symbolic links that the last part of `path` names, as opening it would.
fs::path FollowLinks(fs::path path, const fs::path& shown) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::error_code failure;
    const fs::path link = fs::read_symlink(path, failure);
    if (failure) throw CannotCreate(shown, failure.value());
    // A relative link is relative to the folder that holds it.
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  throw CannotCreate(shown, ELOOP);
}

std::string RandomSuffix() {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::string suffix(8, '0');
  for (char& c : suffix) c = kDigits[random() % (sizeof kDigits - 1)];
  return suffix;
}

// A new hidden file beside the target; removed again unless it was renamed over the target.
class TempFile {
 public:
  TempFile(const fs::path& target, const fs::path& shown) {
    // Room for the prefix and suffix within the usual 255-byte name limit.
    const std::string name = target.filename().native().substr(0, 200);
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = target.parent_path() / ("." + name + "." + RandomSuffix() + ".tmp");
      fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0 || errno != EEXIST) break;
    }
    if (fd_ < 0) throw CannotCreate(shown, errno);
  }
  ~TempFile() {
    if (fd_ >= 0) close(fd_);
    if (!renamed_) unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int fd() const { return fd_; }

  void TakeOwnerAndMode(const struct stat& original, const fs::path& shown) {
    // Only root may give a file away; elsewhere the owner stays the writer's.
    if (original.st_uid != geteuid() || original.st_gid != getegid()) {
      [[maybe_unused]] const int ignored = fchown(fd_, original.st_uid, original.st_gid);
    }
    if (fchmod(fd_, original.st_mode & 07777) != 0) throw CannotCreate(shown, errno);
  }

  void FlushAndClose() {
    const bool synced = fsync(fd_) == 0;
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    if (!synced || !closed) throw StreamWriteError();
  }

  void RenameOver(const fs::path& target, const fs::path& shown) {
    if (rename(path_.c_str(), target.c_str()) != 0) throw CannotCreate(shown, errno);
    renamed_ = true;
  }

 private:
  fs::path path_;
  int fd_ = -1;
  bool renamed_ = false;
};

// Makes the rename itself durable; a folder that cannot be synced changes nothing.
void SyncFolder(const fs::path& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Devices and pipes are written as they are: replacing them would replace the device node.
void WriteInPlace(const fs::path& target, const fs::path& shown, std::string_view bytes,
                  const WriteFunction& write) {
  const int fd = open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) throw CannotCreate(shown, errno);
  try {
    WriteAll(fd, bytes, write);
  } catch (...) {
    close(fd);
    throw;
  }
  if (close(fd) != 0) throw StreamWriteError();
}

}  // namespace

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

void WriteFileAtomically(const fs::path& file, std::string_view bytes, const WriteFunction& write) {
  if (file.empty()) throw CannotCreate(file, ENOENT);
  // The kernel's own view first: links such as /dev/stdout lead through /proc to pipes and
  // terminals whose link text is no path.
  struct stat named {};
  if (stat(file.c_str(), &named) == 0 && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode)) {
    WriteInPlace(file, file, bytes, write);
    return;
  }
  const fs::path target = FollowLinks(file, file);
  struct stat existing {};
  const bool exists = stat(target.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) throw CannotCreate(file, errno);
  if ((exists && S_ISDIR(existing.st_mode)) || !target.has_filename()) {
    throw CannotCreate(file, EISDIR);
  }
  if (exists && !S_ISREG(existing.st_mode)) {
    WriteInPlace(target, file, bytes, write);
    return;
  }
  // Renaming would replace a file that its owner made read-only; opening it would not.
  if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    throw CannotCreate(file, errno);
  }
  TempFile temp(target, file);
  if (exists) temp.TakeOwnerAndMode(existing, file);
  WriteAll(temp.fd(), bytes, write);
  temp.FlushAndClose();
  temp.RenameOver(target, file);
  SyncFolder(target.parent_path());
}

}  // namespace tavrin
