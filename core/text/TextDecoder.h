#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

#include "text/CodePage.h"
#include "text/Text.h"

namespace tavrin {

// Turns bytes into text a slice at a time, exactly as decoding them in one piece would; the
// log reader and CodePage::Decode both decode through it. A slice may end anywhere, also
// inside a character.
class TextDecoder {
 public:
  enum class Kind {
    kStrictUtf8,    // an ill-formed sequence fails with "No mapping for the Unicode character..."
    kUtf8,          // an ill-formed sequence becomes U+FFFD
    kUtf8OrLegacy,  // each line UTF-8 where all of it is valid UTF-8, else in the legacy code page
    kUtf16Le,       // two bytes a unit; an odd last byte is dropped
    kUtf16Be,
    kCodePage,  // the code page, through ICU or a table of its bytes
  };

  // `code_page` names the code page of kCodePage and the legacy one of kUtf8OrLegacy.
  TextDecoder(Kind kind, const CodePage& code_page);
  ~TextDecoder();
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;

  // Appends to `out` what it can decode of `bytes` and returns how many bytes that used; the
  // caller hands the rest in again, followed by more. `last` says that no bytes follow: then
  // all of them are used. Throws Error.
  std::size_t Decode(std::string_view bytes, bool last, Text& out);

  // The lines read in the legacy code page so far.
  std::size_t legacy_lines() const { return legacy_lines_; }

 private:
  void BuildByteTable();
  std::size_t AppendUtf8OrLegacyLines(std::string_view bytes, bool last, Text& out);
  void AppendWhole(std::string_view bytes, Text& out);
  void AppendSingleBytes(std::string_view bytes, Text& out) const;
  void AppendUtf16(std::string_view bytes, Text& out) const;
  void AppendIcu(std::string_view bytes, bool last, Text& out);

  Kind kind_;
  bool single_byte_ = false;  // kCodePage by the table, without ICU
  Converter converter_;
  std::unique_ptr<TextDecoder> legacy_;
  std::size_t legacy_lines_ = 0;
  std::size_t scanned_ = 0;  // the bytes left over hold no line break up to here
  std::array<char16_t, 256> unit_of_{};
  std::size_t seen_ = 0;  // bytes decoded so far
};

}  // namespace tavrin
