#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "CodePage.h"
#include "Text.h"

namespace tavrin {

// Reads a log file a slice at a time and hands out its lines in order, with the results of
// ReadLogLines: the same byte-order marks and decodings, the same line breaks and the same
// errors. A large log never exists whole, neither as bytes nor as one decoded text, so
// loading it costs little more memory than the table it fills.
class LogLineReader {
 public:
  // Opens the file. Throws Error "Cannot open file ...".
  LogLineReader(const std::filesystem::path& file, const CodePage& code_page);
  ~LogLineReader();
  LogLineReader(const LogLineReader&) = delete;
  LogLineReader& operator=(const LogLineReader&) = delete;

  // Sets `line` to the next line and returns true, or returns false after the last line.
  // The view stays valid until the next call. Throws Error as ReadLogLines does.
  bool Next(TextView& line);

  // The file's size in bytes when it is a regular file, else 0.
  std::size_t FileSize() const { return file_size_; }

 private:
  class Decoder;

  bool ReadSlice();
  void StartDecoding();
  void DecodeMore();
  void DecodeRest();

  std::filesystem::path file_;
  int descriptor_ = -1;
  std::size_t file_size_ = 0;
  std::size_t read_ = 0;  // bytes read so far
  std::string bytes_;     // read but not yet decoded
  bool end_of_file_ = false;
  std::unique_ptr<Decoder> decoder_;
  const CodePage& code_page_;
  bool decoded_all_ = false;
  Text text_;                // decoded, from the start of the line not yet handed out
  std::size_t next_ = 0;     // where the next line starts in text_
  std::size_t scanned_ = 0;  // text_ up to here holds no line break
  bool end_of_text_ = false;
  Text last_line_;  // the line that a NUL ends
};

}  // namespace tavrin
