/*
 * Loads a whole log file and turns it into separate lines of text. The bytes are read first, then
 * decoded as their byte-order mark says or else in the given code page, and the text is split
 * last. Splitting yields views into the decoded text, so DecodeLogLines() copies them before that
 * text is destroyed.
 */
#include "LogLines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "Error.h"
#include "FileError.h"
#include "LogEncoding.h"

namespace tavrin {
namespace {

class FileHandle {
 public:
  explicit FileHandle(int descriptor) : descriptor_(descriptor) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { ::close(descriptor_); }
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

// Used only after a UTF-8 mark: one invalid sequence then fails the whole log.
Text DecodeStrictUtf8(std::string_view bytes) {
  std::optional<Text> text = StrictUtf8ToUtf16(bytes);
  if (!text) throw NoMappingError();
  return std::move(*text);
}

// Every two bytes are one code unit, surrogates taken as they come; an odd last byte is
// dropped, but a lone byte is no text at all.
Text DecodeUtf16(std::string_view bytes, bool big_endian) {
  if (bytes.size() == 1) throw NoMappingError();
  Text out(bytes.size() / 2, u'\0');
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const int high = big_endian ? 0 : 1;
  for (std::size_t i = 0; i < out.size(); ++i) {
    // For little-endian bytes 41 00, `high` is 1, so data[1] << 8 | data[0] gives 0x0041, the
    // letter A.
    out[i] = static_cast<char16_t>(data[2 * i + static_cast<std::size_t>(high)] << 8 |
                                   data[2 * i + static_cast<std::size_t>(1 - high)]);
  }
  return out;
}

bool IsLineEnd(char16_t unit) { return unit == u'\r' || unit == u'\n' || unit == u'\0'; }

}  // namespace

std::string ReadLogBytes(const std::filesystem::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) throw FileError("Cannot open file", file, errno);
  // Owns the descriptor from here on, so the throw in the loop closes it too.
  FileHandle handle(descriptor);
  struct stat status {};
  // Stays 0 for a pipe or device, whose buffer then starts at one byte and grows by doubling.
  std::size_t expected = 0;
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
    expected = static_cast<std::size_t>(status.st_size);
  }
  // One byte more than expected lets the read that finds the end need no second buffer.
  std::string bytes(expected + 1, '\0');
  std::size_t used = 0;
  for (;;) {
    // A full buffer must grow before the next read: asking for zero bytes would return 0 and pass
    // for the end of the file.
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t got = ::read(descriptor, bytes.data() + used, bytes.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw FileError("Cannot open file", file, errno);  // a folder fails here with EISDIR
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  bytes.resize(used);
  return bytes;
}

Text DecodeLogText(std::string_view bytes, const CodePage& code_page) {
  if (bytes.starts_with(kUtf8Mark)) return DecodeStrictUtf8(bytes.substr(kUtf8Mark.size()));
  if (bytes.starts_with(kUtf16LeMark)) return DecodeUtf16(bytes.substr(2), false);
  if (bytes.starts_with(kUtf16BeMark)) return DecodeUtf16(bytes.substr(2), true);
  return code_page.Decode(bytes);
}

// CR, LF and CR LF each end one line, while LF CR ends two. "A\r\n\nB" gives "A", "" and "B"; a
// break at the very end adds no empty line, and empty text gives no lines. The views are valid
// only while the text behind `text` lives.
std::vector<TextView> SplitLogText(TextView text) {
  std::vector<TextView> lines;
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] != u'\0') {
    std::size_t end = pos;
    while (end < text.size() && !IsLineEnd(text[end])) ++end;
    lines.push_back(text.substr(pos, end - pos));
    pos = end;
    if (pos < text.size() && text[pos] == u'\r') ++pos;
    if (pos < text.size() && text[pos] == u'\n') ++pos;
  }
  return lines;
}

std::vector<Text> DecodeLogLines(std::string_view bytes, const CodePage& code_page) {
  const Text text = DecodeLogText(bytes, code_page);
  const std::vector<TextView> views = SplitLogText(text);
  return std::vector<Text>(views.begin(), views.end());
}

std::vector<Text> ReadLogLines(const std::filesystem::path& file, const CodePage& code_page) {
  return DecodeLogLines(ReadLogBytes(file), code_page);
}

}  // namespace tavrin
