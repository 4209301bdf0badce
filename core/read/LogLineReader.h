#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "FileDescriptor.h"
#include "text/CodePage.h"
#include "text/Text.h"

namespace tavrin {

class TextDecoder;

// Reads a log a slice of bytes at a time and hands out its lines in order, decoded by a
// TextDecoder chosen by the byte-order mark:
//   - a UTF-8 byte-order mark: strict UTF-8; an ill-formed sequence fails with "No mapping for
//     the Unicode character exists in the target multi-byte code page";
//   - a UTF-16 LE or BE mark: two bytes a unit, an odd last byte dropped; a mark followed by
//     one byte fails as ill-formed UTF-8 does;
//   - no mark: the chosen code page, ill-formed sequences becoming U+FFFD; where that is the
//     user's UTF-8 with a legacy code page (CodePage::System()), a line that is not valid
//     UTF-8 is read whole in the legacy code page instead.
// Lines end at CR LF, CR or LF; a NUL ends the text, though the bytes after it are still
// decoded and can still fail. A large log never exists whole, neither as bytes nor as text.
class LogLineReader {
 public:
  static constexpr std::size_t kSliceBytes = std::size_t{1} << 18;

  // Opens the file. Throws Error "Cannot open file ..."; a folder fails the same way at the
  // first Next, and a read that fails later with "Cannot read file ...".
  LogLineReader(const std::filesystem::path& file, const CodePage& code_page,
                std::size_t slice_bytes = kSliceBytes);

  // Reads an open descriptor, such as standard input; a read fails with "Cannot read <name>.
  // <reason>".
  LogLineReader(FileDescriptor fd, TextView name, const CodePage& code_page,
                std::size_t slice_bytes = kSliceBytes);

  ~LogLineReader();
  LogLineReader(const LogLineReader&) = delete;
  LogLineReader& operator=(const LogLineReader&) = delete;

  // Sets `line` to the next line and returns true, or returns false after the last line.
  // The view stays valid until the next call. Throws Error.
  bool Next(TextView& line);

  // The size in bytes of a regular file, else 0.
  std::size_t FileSize() const { return file_size_; }

  // The code page of the lines that were not valid UTF-8, and how many of those were read so
  // far (see CodePage::legacy()).
  const std::string& LegacyCodePage() const { return code_page_.legacy(); }
  std::size_t LegacyLines() const;

 private:
  bool ReadSlice();
  void StartDecoding();
  void DecodeMore();
  void DecodeRest();

  FileDescriptor fd_;
  std::filesystem::path file_;  // empty for a descriptor given by its name
  Text name_;
  CodePage code_page_;
  std::size_t slice_bytes_;
  std::size_t file_size_ = 0;
  std::size_t read_ = 0;  // bytes read so far
  std::string bytes_;     // read but not yet decoded
  bool end_of_file_ = false;
  std::unique_ptr<TextDecoder> decoder_;
  bool decoded_all_ = false;
  Text text_;                // decoded, from the start of the line not yet handed out
  std::size_t next_ = 0;     // where the next line starts in text_
  std::size_t scanned_ = 0;  // text_ up to here holds no line break
  bool end_of_text_ = false;
  Text last_line_;  // the line that a NUL ends
};

}  // namespace tavrin
