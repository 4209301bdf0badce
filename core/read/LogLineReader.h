#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FileDescriptor.h"
#include "read/Findings.h"
#include "text/CodePage.h"
#include "text/Text.h"

namespace tavrin {

class TextDecoder;

// A line of a log whose bytes were not all text: NULs, which a crash while the log was written
// leaves where the file system had allocated room but nothing was written, or bytes that are
// not valid in the log's encoding.
struct DamagedLine {
  int line;                // 1-based
  std::size_t nuls = 0;    // NULs left out of the line
  bool undecoded = false;  // not valid in the encoding (see UndecodedReading)
  bool operator==(const DamagedLine&) const = default;
};

// Reads a log a slice of bytes at a time and hands out its lines in order, decoded by a
// TextDecoder chosen by the byte-order mark:
//   - a UTF-8 byte-order mark, or no mark where the chosen code page is UTF-8: each line as
//     UTF-8 where all of it is valid UTF-8, else by the fallback: the chosen code page where it
//     is not UTF-8, the legacy code page of the user's UTF-8 (CodePage::System()), or else
//     UTF-8 with U+FFFD for each ill-formed sequence;
//   - a UTF-16 LE or BE mark: two bytes a unit, an odd last byte dropped; a mark followed by
//     one byte fails with "No mapping for the Unicode character exists in the target
//     multi-byte code page";
//   - no mark: the chosen code page, the bytes it does not map becoming its replacement
//     characters.
// Lines end at CR LF, CR or LF. A NUL is left out of its line, so a run of NULs on a line of
// its own gives an empty line; DamagedLines() names the lines that held NULs or bytes that
// were not valid. A large log never exists whole, neither as bytes nor as text.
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

  // False when the line handed out last ended at the end of the log without a line end.
  bool LineEnded() const { return line_ended_; }

  // The size in bytes of a regular file, else 0: how much room a reader of the whole log may
  // reserve.
  std::uint64_t FileSize() const { return file_size_; }

  // The lines handed out so far that held NULs or bytes that were not valid, in order.
  const std::vector<DamagedLine>& DamagedLines() const { return damaged_; }

  // How the lines that held bytes that were not valid were read.
  UndecodedReading HowUndecodedWereRead() const;

 private:
  bool ReadSlice();
  void StartDecoding();
  void DecodeMore();
  TextView HandOut(TextView text, std::size_t begin, std::size_t end);

  FileDescriptor fd_;
  std::filesystem::path file_;  // empty for a descriptor given by its name
  Text name_;
  CodePage code_page_;
  std::size_t slice_bytes_;
  // 64 bits wide on every processor: a log can outgrow a 32-bit size_t.
  std::uint64_t file_size_ = 0;
  std::uint64_t read_ = 0;  // bytes read so far
  std::string bytes_;       // read but not yet decoded
  bool end_of_file_ = false;
  std::unique_ptr<TextDecoder> decoder_;
  bool decoded_all_ = false;
  Text text_;                  // decoded, from the start of the line not yet handed out
  std::uint64_t dropped_ = 0;  // code units decoded before text_
  std::size_t next_ = 0;       // where the next line starts in text_
  std::size_t scanned_ = 0;    // text_ up to here holds no line break
  std::size_t nuls_ = 0;       // the NULs in text_ from next_ up to scanned_
  bool end_of_text_ = false;
  bool line_ended_ = true;                     // the line handed out last ended with CR or LF
  Text without_nuls_;                          // the line handed out, where it held NULs
  int line_ = 0;                               // the lines handed out
  std::vector<std::uint64_t> damaged_starts_;  // of lines not valid, not yet handed out
  std::size_t damaged_next_ = 0;
  std::vector<DamagedLine> damaged_;
};

}  // namespace tavrin
