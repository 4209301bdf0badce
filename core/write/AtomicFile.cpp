#include "write/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "Error.h"
#include "text/FileError.h"
#include "write/TerminationSignals.h"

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
  const FileDescriptor fd = OpenFile(folder, O_RDONLY | O_DIRECTORY);
  if (fd.valid()) SyncFile(fd.get());
}

// The folder that holds `file`, "." for a bare name.
fs::path FolderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// A hidden neighbour of `target` for the new content while it gets its name; the random part
// keeps two writers apart.
fs::path NeighbourName(const fs::path& target) {
  // Room for the prefix and suffix within the usual 255-byte name limit.
  const std::string name = target.filename().native().substr(0, 200);
  return FolderOf(target) / ("." + name + "." + RandomSuffix() + ".tmp");
}

// Tries `make` on fresh hidden neighbours of `target` until one is not taken yet. Returns the
// name it succeeded with, or an empty path with errno set.
template <class Make>
fs::path OnFreshNeighbour(const fs::path& target, Make make) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path name = NeighbourName(target);
    if (make(name)) return name;
    if (errno != EEXIST) break;
  }
  return {};
}

// The disk is asked to start writing the new file every this many bytes, so that most of it is
// on disk by the time the commit flushes it.
constexpr off_t kWriteBehindBytes = off_t{8} << 20;

bool FolderRefuses(int error_number) { return error_number == EACCES || error_number == EPERM; }

// The errors of a file system, or an old kernel, without unnamed files.
bool NoUnnamedFiles(int error_number) {
  return error_number == EOPNOTSUPP || error_number == EISDIR || error_number == EINVAL;
}

// Gives the open unnamed file `fd` the name `path`: directly where the kernel allows it, else
// through /proc. Returns 0, or -1 with errno set.
int LinkUnnamed(int fd, const fs::path& path) {
  if (linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno == EEXIST) return -1;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
}

// Keeps every byte of an open file in `copy`. Throws "Cannot read file ...".
void CopyContent(int fd, off_t size, Spool& copy, const fs::path& shown) {
  std::string buffer(std::size_t{1} << 16, '\0');
  for (off_t offset = 0; offset < size;) {
    const ssize_t got =
        RetryInterrupted([&] { return pread(fd, buffer.data(), buffer.size(), offset); });
    if (got <= 0) throw FileError("Cannot read file", shown, got < 0 ? errno : EIO);
    copy.Write(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    offset += got;
  }
}

// Makes sure that `size` bytes fit in the file before any is overwritten. A file system that
// cannot reserve room is written all the same: the old content can still be put back.
void ReserveRoom(int fd, off_t size) {
  if (size == 0) return;
  const int result = RetryInterrupted([&] { return fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size); });
  if (result != 0 && errno != EOPNOTSUPP) throw StreamWriteError(errno);
}

// Puts the old content back after a rewrite failed part-way. Throws "Cannot restore file ...".
void PutBack(int fd, const Spool& old, const fs::path& shown) {
  const auto fail = [&](int error_number) {
    return FileError("Cannot restore file", shown, error_number == 0 ? EIO : error_number);
  };
  if (lseek(fd, 0, SEEK_SET) != 0) throw fail(errno);
  try {
    DescriptorSink sink(fd);
    old.CopyTo(sink);
  } catch (const WriteError& error) {
    throw fail(error.error_number());
  }
  if (ftruncate(fd, static_cast<off_t>(old.size())) != 0 || !SyncFile(fd)) throw fail(errno);
}

}  // namespace

// The new file beside the target: unnamed until it is placed, or a hidden neighbour that is
// removed again unless it was renamed over the target.
struct AtomicFile::Temporary {
  FileDescriptor fd;
  fs::path name;  // empty while the file has none
  std::optional<RemoveOnSignal> watch;
  off_t written = 0;
  off_t started = 0;  // the bytes the disk was asked to write so far

  // Starts the disk writing what is written, without waiting for it; fsync still makes sure.
  void WriteBehind() {
    if (written - started < kWriteBehindBytes) return;
    sync_file_range(fd.get(), started, written - started, SYNC_FILE_RANGE_WRITE);
    started = written;
  }

  // A hidden neighbour, where the file system has no unnamed files.
  void OpenNamed(const fs::path& target) {
    name = OnFreshNeighbour(target, [this](const fs::path& fresh) {
      fd = OpenFile(fresh, O_WRONLY | O_CREAT | O_EXCL, 0666);
      return fd.valid();
    });
    if (!name.empty()) watch.emplace(name);
  }

  // The file has its place: nothing to remove any more.
  void Placed() {
    name.clear();
    watch.reset();
  }

  ~Temporary() {
    fd.Close();
    if (!name.empty()) unlink(name.c_str());
  }
};

AtomicFile::AtomicFile(fs::path file, WriteFunction write, Existing existing)
    : shown_(std::move(file)), write_(std::move(write)), existing_(existing) {}

AtomicFile::~AtomicFile() = default;

void AtomicFile::Open() {
  opened_ = true;
  if (shown_.empty()) throw CannotCreate(shown_, ENOENT);
  struct stat named {};
  if (existing_ == Existing::kKeep && lstat(shown_.c_str(), &named) == 0) {
    throw CannotCreate(shown_, EEXIST);
  }
  // The kernel's own view first: links such as /dev/stdout lead through /proc to pipes and
  // terminals whose link text is no path.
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
  temporary->fd = OpenFile(FolderOf(target_), O_TMPFILE | O_WRONLY, 0666);
  if (!temporary->fd.valid() && NoUnnamedFiles(errno)) temporary->OpenNamed(target_);
  if (!temporary->fd.valid()) {
    if (!FolderRefuses(errno)) throw CannotCreate(shown_, errno);
    spool_.emplace();
    return;
  }
  if (existing != nullptr && !KeepsOwnerAndMode(temporary->fd.get(), *existing)) {
    spool_.emplace();
    return;
  }
  temporary_ = std::move(temporary);
}

// Gives the new file the existing file's owner and permission bits; false where that is not
// allowed, so that the file itself must be rewritten.
bool AtomicFile::KeepsOwnerAndMode(int fd, const struct stat& existing) {
  // Only root may give a file away: another owner's file, or a group the writer is not in.
  if ((existing.st_uid != geteuid() || existing.st_gid != getegid()) &&
      fchown(fd, existing.st_uid, existing.st_gid) != 0) {
    return false;
  }
  if (fchmod(fd, existing.st_mode & 07777) != 0) throw CannotCreate(shown_, errno);
  return true;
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
  if (!SyncFile(temporary_->fd.get())) throw StreamWriteError(errno);
  // From here the new content takes the name whole, or not at all.
  const SignalHold hold;
  PlaceReplacement();
  SyncFolder(FolderOf(target_));
}

// Names the flushed new file and renames it over the target; where nothing may be replaced it
// takes the target's name directly, which fails if a file has appeared there.
void AtomicFile::PlaceReplacement() {
  Temporary& temporary = *temporary_;
  const bool keep = existing_ == Existing::kKeep;
  if (temporary.name.empty()) {
    const int fd = temporary.fd.get();
    if (keep) {
      if (LinkUnnamed(fd, target_) != 0) throw CannotCreate(shown_, errno);
      return;  // closed with the temporary
    }
    temporary.name = OnFreshNeighbour(
        target_, [fd](const fs::path& fresh) { return LinkUnnamed(fd, fresh) == 0; });
    if (temporary.name.empty()) throw CannotCreate(shown_, errno);
  }
  if (!temporary.fd.Close()) throw StreamWriteError(errno);
  const char* from = temporary.name.c_str();
  const int placed = keep ? link(from, target_.c_str())
                          : RetryInterrupted([&] { return rename(from, target_.c_str()); });
  if (placed != 0) throw CannotCreate(shown_, errno);
  if (!keep) temporary.Placed();
}

// Devices and pipes are written as they are: replacing them would replace the device node.
void AtomicFile::CommitInPlace() {
  if (!device_) {
    RewriteInPlace();
    return;
  }
  FileDescriptor fd = OpenFile(target_, O_WRONLY | O_TRUNC);
  if (!fd.valid()) throw CannotCreate(shown_, errno);
  DescriptorSink sink(fd.get(), write_);
  spool_->CopyTo(sink);
  if (!fd.Close()) throw StreamWriteError(errno);
}

// A file whose folder refuses new files, or that keeps an owner the writer cannot give, is
// overwritten from its start and cut to the new length. The old content waits in a spool, so
// that a failure part-way can put it back.
void AtomicFile::RewriteInPlace() {
  const int create = existing_ == Existing::kKeep ? O_CREAT | O_EXCL : O_CREAT;
  FileDescriptor fd = OpenFile(target_, O_RDWR | create, 0666);
  const bool readable = fd.valid();
  // A file that may be written but not read: its old content cannot be kept.
  if (!fd.valid() && errno == EACCES) fd = OpenFile(target_, O_WRONLY | create, 0666);
  if (!fd.valid()) throw CannotCreate(shown_, errno);
  struct stat info {};
  if (fstat(fd.get(), &info) != 0) throw CannotCreate(shown_, errno);
  Spool old;
  if (readable) CopyContent(fd.get(), info.st_size, old, shown_);
  const auto size = static_cast<off_t>(spool_->size());
  ReserveRoom(fd.get(), size);
  {
    const SignalHold hold;
    try {
      DescriptorSink sink(fd.get(), write_);
      spool_->CopyTo(sink);
      if (ftruncate(fd.get(), size) != 0) throw StreamWriteError(errno);
    } catch (const WriteError& error) {
      if (!readable) throw FileError("Cannot restore file", shown_, EACCES);
      PutBack(fd.get(), old, shown_);
      throw;
    }
    if (!SyncFile(fd.get())) throw WriteError(errno, "written, but not flushed to disk");
  }
  if (!fd.Close()) throw WriteError(errno, "written, but closing the file failed");
}

void WriteFileAtomically(const fs::path& file, std::string_view bytes, const WriteFunction& write) {
  AtomicFile out(file, write);
  out.Write(bytes);
  out.Commit();
}

}  // namespace tavrin
