#include "IniProfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "Error.h"
#include "IniDocument.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// A failed step of a write; turned into the user's message at the top.
struct WriteFailure {};

std::optional<std::string> ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(bytes).str();
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void Close() {
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0) throw WriteFailure{};
  }

 private:
  int fd_;
};

int OpenFile(const fs::path& file, int flags, mode_t mode = 0) {
  int fd = -1;
  do {
    fd = ::open(file.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw WriteFailure{};
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// A name beside the file that no other writer uses at the same moment.
fs::path TemporaryName(const fs::path& file) {
  static std::atomic<unsigned> counter{0};
  fs::path name = file;
  name += "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
  return name;
}

// Writes the bytes into a new file beside `file` and renames it over `file`, so a reader sees
// the old content or the new, never a part. Returns false, having changed nothing, when no
// file can be created in the folder.
bool ReplaceWhole(const fs::path& file, std::string_view bytes,
                  const std::optional<struct stat>& existing) {
  const fs::path temporary = TemporaryName(file);
  FileDescriptor fd(OpenFile(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666));
  if (!fd.valid()) {
    // Only a folder that refuses new files calls for a rewrite in place. On a full disk that
    // rewrite would stop part way and leave a broken file, so such a failure ends the write.
    if (errno == EACCES || errno == EPERM) return false;
    throw WriteFailure{};
  }
  try {
    if (existing) {
      // Keep the file's owner and permissions; only the owner or root may, and then it matters.
      if (::fchown(fd.get(), existing->st_uid, existing->st_gid) != 0) {
        // Another owner's file stays theirs: rewrite it in place instead.
        fd.Close();
        ::unlink(temporary.c_str());
        return false;
      }
      if (::fchmod(fd.get(), existing->st_mode & 07777) != 0) throw WriteFailure{};
    }
    WriteAll(fd.get(), bytes);
    if (::fsync(fd.get()) != 0) throw WriteFailure{};
    fd.Close();
    if (::rename(temporary.c_str(), file.c_str()) != 0) throw WriteFailure{};
  } catch (const WriteFailure&) {
    ::unlink(temporary.c_str());
    throw;
  }
  return true;
}

// Overwrites the file from its start and cuts it to the new length.
void RewriteInPlace(const fs::path& file, std::string_view bytes) {
  FileDescriptor fd(OpenFile(file, O_WRONLY | O_CREAT, 0666));
  if (!fd.valid()) throw WriteFailure{};
  WriteAll(fd.get(), bytes);
  if (::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0) throw WriteFailure{};
  if (::fsync(fd.get()) != 0) throw WriteFailure{};
  fd.Close();
}

// The file the name leads to: a symbolic link is followed, so the link itself stays.
fs::path Target(const fs::path& file) {
  std::error_code error;
  const fs::path resolved = fs::weakly_canonical(file, error);
  return error ? file : resolved;
}

void WriteFile(const fs::path& file, std::string_view section, std::string_view key,
               std::string_view value) {
  const fs::path target = Target(file);
  std::optional<struct stat> existing;
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0) {
    existing = status;
  } else if (errno != ENOENT) {
    throw WriteFailure{};
  }
  std::string bytes;
  if (existing) {
    // An existing file that cannot be read, or not written, stays untouched.
    if (!S_ISREG(existing->st_mode)) throw WriteFailure{};
    FileDescriptor probe(OpenFile(target, O_WRONLY));
    if (!probe.valid()) throw WriteFailure{};
    probe.Close();
    auto content = ReadWholeFile(target);
    if (!content) throw WriteFailure{};
    bytes = std::move(*content);
  }
  IniDocument document(std::move(bytes));
  document.SetValue(section, key, value);
  if (!ReplaceWhole(target, document.Bytes(), existing)) RewriteInPlace(target, document.Bytes());
}

}  // namespace

Text ReadProfileString(const fs::path& file, TextView section, TextView key, TextView fallback) {
  const auto bytes = ReadWholeFile(file);
  if (!bytes) return Text(fallback);
  const auto value = IniDocument(*bytes).Value(Utf16ToUtf8(section), Utf16ToUtf8(key));
  return value ? Utf8ToUtf16(*value) : Text(fallback);
}

void WriteProfileString(const fs::path& file, TextView section, TextView key, TextView value) {
  try {
    WriteFile(file, Utf16ToUtf8(section), Utf16ToUtf8(key), Utf16ToUtf8(value));
  } catch (const WriteFailure&) {
    std::error_code error;
    fs::path full = fs::absolute(file, error);
    if (error) full = file;
    throw Error(Ascii("Unable to write to ") + Utf8ToUtf16(full.lexically_normal().string()));
  }
}

}  // namespace tavrin
