#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

#include "Error.h"

namespace tavrin {

// A regular file as the system knows it, whatever name, symbolic link or hard link leads to it.
struct FileIdentity {
  dev_t device;
  ino_t inode;
  bool operator==(const FileIdentity&) const = default;
};

// The regular file that `file` names, symbolic links followed; nothing where there is none.
std::optional<FileIdentity> IdentityOfFile(const std::filesystem::path& file);

// The regular file open at `fd`; nothing for a pipe, a terminal or a device.
std::optional<FileIdentity> IdentityOfDescriptor(int fd);

// The refusal to write an ADIF file over the log it is made from, which is the one record
// WSJT-X keeps of every QSO: `Cannot create file "<full path>". It is the log being converted,
// which the ADIF file would overwrite`, or for standard output (`output` null) `Cannot write
// standard output. ...`.
Error OverwritesTheLogError(const std::filesystem::path* output);

}  // namespace tavrin
