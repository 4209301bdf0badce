#pragma once

#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "text/CodePage.h"
#include "text/CodePageEncoder.h"
#include "text/Text.h"
#include "write/ByteSink.h"

namespace tavrin {

// Encodes text in a code page as it is written and hands the bytes on to a ByteSink through
// a buffer of bounded size. UTF-8 and the single-byte code pages are encoded straight into the
// buffer; other code pages a line at a time through ICU.
//
// A failure of the sink does not stop the writing: it is kept, the bytes after it are dropped,
// and Finish throws it. A caller can so find out whether its input was sound before it reports
// where the output failed.
class EncodingSink {
 public:
  EncodingSink(const CodePage& code_page, ByteSink& sink);

  // ASCII text: tags, lengths, line breaks.
  void Ascii(std::string_view ascii) {
    if (direct_) {
      std::memcpy(Room(ascii.size()), ascii.data(), ascii.size());
      used_ += ascii.size();
    } else {
      piece_.append(ascii.begin(), ascii.end());
    }
  }

  // Any text.
  void Text(TextView text);

  // Bytes as they are, such as a byte-order mark.
  void Bytes(std::string_view bytes);

  // Ends a line with CR LF.
  void EndLine();

  // Hands on what the buffer holds. Throws the first Error of the sink.
  void Finish();

  // Writing straight into the buffer, where the code page allows (UTF-8 and the single-byte
  // code pages): Room makes sure of `bytes` bytes and returns where they start, PutText
  // writes text there, and Advance takes the end of what was written. A record is so written
  // with one look at the room left.
  bool direct() const noexcept { return direct_; }
  std::size_t MaxBytes(std::size_t units) const noexcept { return units * per_unit_; }
  char* Room(std::size_t bytes) {
    if (buffer_.size() - used_ < bytes) Flush(bytes);
    return buffer_.data() + used_;
  }
  char* PutText(TextView text, char* out) const {
    // ASCII, nearly every value, is its own bytes in every direct code page.
    std::size_t ascii = 0;
    while (ascii < text.size() && text[ascii] < 0x80) {
      out[ascii] = static_cast<char>(text[ascii]);
      ++ascii;
    }
    if (ascii == text.size()) return out + ascii;
    return encoder_.EncodeInto(text.substr(ascii), out + ascii);
  }
  void Advance(const char* end) noexcept { used_ = static_cast<std::size_t>(end - buffer_.data()); }

 private:
  void Flush(std::size_t room = 0);
  void EncodePiece();

  CodePageEncoder encoder_;
  std::size_t per_unit_;  // the most bytes a code unit takes when encoded straight
  bool direct_;
  std::string buffer_;
  std::size_t used_ = 0;
  tavrin::Text piece_;  // code pages encoded through ICU: the text of the lines not yet encoded
  ByteSink& sink_;
  std::exception_ptr failure_;
};

}  // namespace tavrin
