#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "FileDescriptor.h"
#include "write/ByteSink.h"
#include "write/Spool.h"

namespace tavrin {

// Replaces the content of a file so that it holds either all of its old content or all of
// the new. The bytes stream into a new file in the same folder as they are written; Commit
// flushes it to disk and only then renames it over the target. Without a Commit, or when
// anything fails, the new file is removed and the target stays as it was.
//
// An existing file keeps its permission bits and owner and is not replaced when it may not be
// written; a symbolic link is followed to the file it points to. Where a replacement cannot
// keep what the user has (the folder refuses new files, or the file's owner or group cannot be
// given to a new one) the file itself is rewritten, once the whole output is ready; so is a
// target that is neither a regular file nor absent (a terminal, a pipe, /dev/null), which is
// never replaced. Until then the bytes wait in a Spool. Errors are
// "Cannot create file "<full path>". <reason>" and "Stream write error".
class AtomicFile : public ByteSink {
 public:
  // Nothing is touched before the first Write or the Commit.
  explicit AtomicFile(std::filesystem::path file, WriteFunction write = SystemWrite);
  ~AtomicFile() override;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void Write(std::string_view bytes) override;

  // Makes the written bytes the file's content. Throws Error.
  void Commit();

 private:
  struct Temporary;

  void Open();
  void OpenReplacement(const struct stat* existing);
  void CommitInPlace();

  std::filesystem::path shown_;   // the name the user gave, for messages
  std::filesystem::path target_;  // the file itself, links followed
  WriteFunction write_;
  bool opened_ = false;
  bool device_ = false;  // written in place, never replaced
  std::unique_ptr<Temporary> temporary_;
  std::optional<Spool> spool_;  // a file rewritten in place: the bytes wait here
};

// Replaces the content of `file` with `bytes` through an AtomicFile.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         const WriteFunction& write = SystemWrite);

}  // namespace tavrin
