/*
 * Reduces a path or an open descriptor to the device and inode of its regular file, so that two of
 * them can be compared, and words the error for an output that is the log.
 */
#include "write/FileIdentity.h"

#include <sys/stat.h>

#include "text/FileError.h"

namespace tavrin {
namespace {

std::optional<FileIdentity> IdentityOfStatus(const struct stat& status) {
  // Two empty optionals compare equal, so a caller must check for a value before comparing.
  if (!S_ISREG(status.st_mode)) return std::nullopt;
  return FileIdentity{status.st_dev, status.st_ino};
}

}  // namespace

std::optional<FileIdentity> IdentityOfFile(const std::filesystem::path& file) {
  struct stat status {};
  // Any failure gives nothing, a folder that may not be searched as well as an absent file.
  if (::stat(file.c_str(), &status) != 0) return std::nullopt;
  return IdentityOfStatus(status);
}

std::optional<FileIdentity> IdentityOfDescriptor(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return std::nullopt;
  return IdentityOfStatus(status);
}

Error OverwritesTheLogError(const std::filesystem::path* output) {
  // Begins with the full stop that ends the first sentence of either message.
  constexpr char16_t kWhy[] =
      u". It is the log being converted, which the ADIF file would overwrite";
  if (output == nullptr) return Error(u"Cannot write standard output" + Text(kWhy));
  return NamingFileError(u"Cannot create file \"", *output, u"\"" + Text(kWhy));
}

}  // namespace tavrin
