#pragma once

#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "text/CodePage.h"
#include "text/CodePageEncoder.h"
#include "text/CodeUnit.h"
#include "text/Text.h"
#include "write/ByteSink.h"

namespace tavrin {

// Encodes text in a code page as it is written and hands the bytes on to a ByteSink through
// a buffer of bounded size. UTF-8 and the single-byte code pages are encoded straight into the
// buffer; the multi-byte ones a value at a time through ICU. The code page writes ADIF's tags
// as ASCII (CodePage::WritesAdifTags), so ASCII text is its own bytes in every one.
//
// A failure of the sink does not stop the writing: it is kept, the bytes after it are dropped,
// and Finish throws it. A caller can so find out whether its input was sound before it reports
// where the output failed.
class EncodingSink {
 public:
  EncodingSink(const CodePage& code_page, ByteSink& sink);

  // ASCII text: header lines, the end of a record.
  void Ascii(std::string_view ascii) {
    std::memcpy(Room(ascii.size()), ascii.data(), ascii.size());
    used_ += ascii.size();
  }

  // A tagged field, "<tag:length>value", `tag` being ASCII. In UTF-8 the length counts the
  // value's UTF-16 code units, as WSJT-X counts them; in every other code page the bytes
  // written, as a reader of that code page counts them, so that it is true also where the code
  // page writes a character it lacks as "?" or as several. Where the code page allows (UTF-8
  // and the single-byte code pages), a field of usual size is written straight into the buffer
  // with one look at the room left.
  void TaggedField(std::string_view tag, TextView value) {
    if (!direct_ || value.size() > kStraightUnits) {
      TaggedFieldInParts(tag, value);
      return;
    }
    char* const out = Room(tag.size() + kMostLengthDigits + 3 + value.size() * per_unit_);
    if (utf8_) {
      used_ = static_cast<std::size_t>(PutText(value, PutHead(tag, value.size(), out)) -
                                       buffer_.data());
      return;
    }
    // A single-byte code page writes a byte for each unit it writes, so the value's bytes are
    // its length: the value is written first, where a length of its size would put it, and
    // moved in the rare case that its bytes need another number of digits.
    char* const value_start = out + tag.size() + DigitCount(value.size()) + 3;
    const auto bytes = static_cast<std::size_t>(PutText(value, value_start) - value_start);
    char* const end = PutHead(tag, bytes, out);
    if (end != value_start) std::memmove(end, value_start, bytes);
    used_ = static_cast<std::size_t>(end + bytes - buffer_.data());
  }

  // Bytes as they are, such as a byte-order mark.
  void Bytes(std::string_view bytes);

  // Ends a line with CR LF, as WSJT-X ends the lines of its ADIF file.
  void EndLine() { Ascii("\r\n"); }

  // Hands on what the buffer holds. Throws the first Error of the sink.
  void Finish();

 private:
  // A longer value is written a part at a time, so that it needs no larger buffer.
  static constexpr std::size_t kStraightUnits = 4096;
  static constexpr std::size_t kMostLengthDigits = 20;

  void TaggedFieldInParts(std::string_view tag, TextView value);
  void PutTextInChunks(TextView text);
  void Flush(std::size_t room = 0);

  char* Room(std::size_t bytes) {
    if (buffer_.size() - used_ < bytes) Flush(bytes);
    return buffer_.data() + used_;
  }

  // The tag at `out`. ADIF's tags are 4 to 16 characters long: two moves that may overlap
  // copy one, without a call to memcpy for each field.
  static char* PutTag(std::string_view tag, char* out) {
    const std::size_t size = tag.size();
    if (size >= 8 && size <= 16) {
      std::memcpy(out, tag.data(), 8);
      std::memcpy(out + size - 8, tag.data() + size - 8, 8);
    } else if (size >= 4 && size < 8) {
      std::memcpy(out, tag.data(), 4);
      std::memcpy(out + size - 4, tag.data() + size - 4, 4);
    } else {
      std::memcpy(out, tag.data(), size);
    }
    return out + size;
  }

  static std::size_t DigitCount(std::size_t number) {
    std::size_t digits = 1;
    for (; number >= 10; number /= 10) ++digits;
    return digits;
  }

  // "<tag:length>" at `out`; returns its end.
  static char* PutHead(std::string_view tag, std::size_t length, char* out) {
    *out++ = '<';
    out = PutTag(tag, out);
    *out++ = ':';
    if (length < 10) {  // nearly every field
      *out++ = static_cast<char>('0' + length);
    } else {
      const std::size_t digits = DigitCount(length);
      WriteDigits(out, length, static_cast<int>(digits));
      out += digits;
    }
    *out++ = '>';
    return out;
  }

  char* PutText(TextView text, char* out) const {
    // ASCII, nearly every value, is its own bytes in every direct code page.
    std::size_t ascii = 0;
    out = CopyAscii(text, ascii, text.size(), out);
    if (ascii == text.size()) return out;
    return encoder_.EncodeInto(text.substr(ascii), out);
  }

  CodePageEncoder encoder_;
  bool utf8_;
  std::size_t per_unit_;  // the most bytes a code unit takes when encoded straight
  bool direct_;
  std::string buffer_;
  std::size_t used_ = 0;
  std::string encoded_;  // multi-byte code pages: a value's bytes
  ByteSink& sink_;
  std::exception_ptr failure_;
};

}  // namespace tavrin
