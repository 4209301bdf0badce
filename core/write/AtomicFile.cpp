#include "write/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "Error.h"
#include "FileError.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

Error CannotCreate(const fs::path& file, int error_number) {
  return FileError("Cannot create file", file, error_number);
}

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

// Makes the rename itself durable; a folder that cannot be synced changes nothing.
void SyncFolder(const fs::path& folder) {
  const FileDescriptor fd = OpenFile(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
  if (fd.valid()) fsync(fd.get());
}

// The disk is asked to start writing the new file every this many bytes, so that most of it is
// on disk by the time the commit flushes it.
constexpr off_t kWriteBehindBytes = off_t{8} << 20;

bool FolderRefuses(int error_number) { return error_number == EACCES || error_number == EPERM; }

}  // namespace

// The new hidden file beside the target; removed again unless it was renamed over the target.
struct AtomicFile::Temporary {
  fs::path path;
  FileDescriptor fd;
  bool renamed = false;
  off_t written = 0;
  off_t started = 0;  // the bytes the disk was asked to write so far

  // Starts the disk writing what is written, without waiting for it; fsync still makes sure.
  void WriteBehind() {
    if (written - started < kWriteBehindBytes) return;
    sync_file_range(fd.get(), started, written - started, SYNC_FILE_RANGE_WRITE);
    started = written;
  }

  ~Temporary() {
    fd.Close();
    if (!renamed) unlink(path.c_str());
  }
};

AtomicFile::AtomicFile(fs::path file, WriteFunction write)
    : shown_(std::move(file)), write_(std::move(write)) {}

AtomicFile::~AtomicFile() = default;

void AtomicFile::Open() {
  opened_ = true;
  if (shown_.empty()) throw CannotCreate(shown_, ENOENT);
  // The kernel's own view first: links such as /dev/stdout lead through /proc to pipes and
  // terminals whose link text is no path.
  struct stat named {};
  if (stat(shown_.c_str(), &named) == 0 && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode)) {
    target_ = shown_;
    device_ = true;
    spool_.emplace();
    return;
  }
  target_ = FollowLinks(shown_, shown_);
  struct stat existing {};
  const bool exists = stat(target_.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) throw CannotCreate(shown_, errno);
  if ((exists && S_ISDIR(existing.st_mode)) || !target_.has_filename()) {
    throw CannotCreate(shown_, EISDIR);
  }
  if (exists && !S_ISREG(existing.st_mode)) {
    device_ = true;
    spool_.emplace();
    return;
  }
  // Renaming would replace a file that its owner made read-only; opening it would not.
  if (exists && faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
    throw CannotCreate(shown_, errno);
  }
  OpenReplacement(exists ? &existing : nullptr);
}

void AtomicFile::OpenReplacement(const struct stat* existing) {
  auto temporary = std::make_unique<Temporary>();
  // Room for the prefix and suffix within the usual 255-byte name limit.
  const std::string name = target_.filename().native().substr(0, 200);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary->path = target_.parent_path() / ("." + name + "." + RandomSuffix() + ".tmp");
    temporary->fd = OpenFile(temporary->path, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (temporary->fd.valid() || errno != EEXIST) break;
  }
  if (!temporary->fd.valid()) {
    const int error = errno;
    if (FolderRefuses(error)) {
      temporary->renamed = true;  // nothing to remove
      spool_.emplace();
      return;
    }
    throw CannotCreate(shown_, error);
  }
  if (existing != nullptr) {
    const int fd = temporary->fd.get();
    // Only root may give a file away: another owner's file, or a group the writer is not in,
    // is kept by rewriting the file itself, and the temporary file goes.
    if ((existing->st_uid != geteuid() || existing->st_gid != getegid()) &&
        fchown(fd, existing->st_uid, existing->st_gid) != 0) {
      spool_.emplace();
      return;
    }
    if (fchmod(fd, existing->st_mode & 07777) != 0) throw CannotCreate(shown_, errno);
  }
  temporary_ = std::move(temporary);
}

void AtomicFile::Write(std::string_view bytes) {
  if (!opened_) Open();
  if (spool_) {
    spool_->Write(bytes);
  } else {
    WriteAll(temporary_->fd.get(), bytes, write_);
    temporary_->written += static_cast<off_t>(bytes.size());
    temporary_->WriteBehind();
  }
}

void AtomicFile::Commit() {
  if (!opened_) Open();
  if (spool_) {
    CommitInPlace();
    return;
  }
  const bool synced = fsync(temporary_->fd.get()) == 0;
  if (!temporary_->fd.Close() || !synced) throw StreamWriteError();
  if (rename(temporary_->path.c_str(), target_.c_str()) != 0) throw CannotCreate(shown_, errno);
  temporary_->renamed = true;
  SyncFolder(target_.parent_path());
}

// Devices and pipes are written as they are: replacing them would replace the device node. A
// file whose folder refuses new files is overwritten from its start and cut to the new length.
void AtomicFile::CommitInPlace() {
  FileDescriptor fd = OpenFile(target_, device_ ? O_WRONLY | O_TRUNC : O_WRONLY | O_CREAT, 0666);
  if (!fd.valid()) throw CannotCreate(shown_, errno);
  DescriptorSink sink(fd.get(), write_);
  spool_->CopyTo(sink);
  if (!device_) {
    if (ftruncate(fd.get(), static_cast<off_t>(spool_->size())) != 0) throw StreamWriteError();
    if (fsync(fd.get()) != 0) throw StreamWriteError();
  }
  if (!fd.Close()) throw StreamWriteError();
}

void WriteFileAtomically(const fs::path& file, std::string_view bytes, const WriteFunction& write) {
  AtomicFile out(file, write);
  out.Write(bytes);
  out.Commit();
}

}  // namespace tavrin
