/*
 * Looks up single values in an ini file and writes batches of them, converting between the
 * callers' UTF-16 and the file's UTF-8. Both paths load the whole file into an IniDocument, which
 * does the lookup or the edits. Nothing is cached between calls, and a write replaces the file
 * only after the last edit.
 */
#include "IniProfile.h"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "Error.h"
#include "IniDocument.h"
#include "text/FileError.h"
#include "write/AtomicFile.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  // An empty file sets failbit on `bytes` alone, so it gives an empty text rather than nothing.
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(bytes).str();
}

void WriteFile(const fs::path& file, std::string_view section,
               std::span<const ProfileEntry> entries) {
  std::string bytes;
  struct stat status {};
  // When stat fails, as for a missing file, the edits start from an empty text.
  if (::stat(file.c_str(), &status) == 0) {
    // A device or pipe is no settings file; an existing file that cannot be read stays
    // untouched.
    if (!S_ISREG(status.st_mode)) throw Error(u"not a file");
    auto content = ReadWholeFile(file);
    if (!content) throw Error(u"unreadable");
    bytes = std::move(*content);
  }
  IniDocument document(std::move(bytes));
  for (const ProfileEntry& entry : entries) {
    document.SetValue(section, Utf16ToUtf8(entry.key), Utf16ToUtf8(entry.value));
  }
  WriteFileAtomically(file, document.Bytes());
}

}  // namespace

Text ReadProfileString(const fs::path& file, TextView section, TextView key, TextView fallback) {
  const auto bytes = ReadWholeFile(file);
  if (!bytes) return Text(fallback);
  const auto value = IniDocument(*bytes).Value(Utf16ToUtf8(section), Utf16ToUtf8(key));
  // A key present without a value gives an empty text, not the fallback.
  return value ? Utf8ToUtf16(*value) : Text(fallback);
}

void WriteProfileStrings(const fs::path& file, TextView section,
                         std::span<const ProfileEntry> entries) {
  try {
    WriteFile(file, Utf16ToUtf8(section), entries);
  } catch (const Error&) {
    throw NamingFileError(u"Unable to write to ", file, u"");
  }
}

}  // namespace tavrin
