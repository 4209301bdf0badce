#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

namespace tavrin {

// Stores up to `size` bytes from `data` in the open file `fd` as ::write does: returns the
// number of bytes stored, or -1 with errno set. Tests pass writers that fail.
using WriteFunction = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

// ::write, retried while a signal interrupts it.
ssize_t SystemWrite(int fd, const void* data, std::size_t size);

// Writes every byte to `fd`, continuing a write that stores only part of them. Throws
// Error("Stream write error") when a write stores nothing or fails.
void WriteAll(int fd, std::string_view bytes, const WriteFunction& write = SystemWrite);

// Replaces the content of `file` with `bytes` so that the file holds either all of its old
// content or all of the new: the bytes go to a new file in the same folder, are flushed to
// disk, and only then is that renamed over the target. A failure removes the new file.
// An existing file keeps its permission bits (and, where allowed, its owner) and is not
// replaced when it may not be written; a symbolic link is followed to the file it points to. A
// target that is neither a regular file nor absent (a terminal, a pipe, /dev/null) is written in
// place, never replaced. Throws Error: "Cannot create file "<full path>". <reason>" or "Stream
// write error".
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         const WriteFunction& write = SystemWrite);

}  // namespace tavrin
