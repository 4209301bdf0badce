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
// the new. The bytes stream into a new file in the same folder, which has no name until the
// Commit has flushed it to disk and renames it over the target (where the file system has no
// unnamed files, a hidden neighbour that SIGINT, SIGTERM and SIGHUP remove). Without a Commit,
// or when anything fails, the target stays as it was and nothing is left beside it.
//
// An existing file keeps its permission bits and owner and is not replaced when it may not be
// written; a symbolic link is followed to the file it points to. Where a replacement cannot
// keep what the user has (the folder refuses new files, or the file's owner or group cannot be
// given to a new one) the file itself is rewritten, once the whole output is ready: the room
// for it is reserved first, the old content is kept until the new is in place and put back
// when the rewrite fails, and the termination signals wait until it is done. A target that is
// neither a regular file nor absent (a terminal, a pipe, /dev/null) is written as it is, never
// replaced. Until then the bytes wait in a Spool. Errors are "Cannot create file "<full
// path>". <reason>", WriteError and, when even the old content cannot be put back, "Cannot
// restore file "<full path>". <reason>".
class AtomicFile : public ByteSink {
 public:
  // What an existing file at the name is to the Commit.
  enum class Existing { kReplace, kKeep };

  // Nothing is touched before the first Write or the Commit. With Existing::kKeep a file at
  // the name fails with "Cannot create file ... File exists", also one that appears meanwhile.
  explicit AtomicFile(std::filesystem::path file, WriteFunction write = SystemWrite,
                      Existing existing = Existing::kReplace);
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
  bool KeepsOwnerAndMode(int fd, const struct stat& existing);
  void PlaceReplacement();
  void CommitInPlace();
  void RewriteInPlace();

  std::filesystem::path shown_;   // the name the user gave, for messages
  std::filesystem::path target_;  // the file itself, links followed
  WriteFunction write_;
  Existing existing_;
  bool opened_ = false;
  bool device_ = false;  // written in place, never replaced
  std::unique_ptr<Temporary> temporary_;
  std::optional<Spool> spool_;  // a file rewritten in place: the bytes wait here
};

// For content that is whole before it is written, such as Progs.ini: replaced as AtomicFile
// replaces, so that a failure leaves the old file as it was.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         const WriteFunction& write = SystemWrite);

}  // namespace tavrin
