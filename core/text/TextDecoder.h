#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/CodePage.h"
#include "text/Text.h"

namespace tavrin {

// Turns bytes into text a slice at a time, exactly as decoding them in one piece would; the
// log reader and CodePage::Decode both decode through it. A slice may end anywhere, also
// inside a character.
class TextDecoder {
 public:
  enum class Kind {
    kUtf8,       // an ill-formed sequence becomes U+FFFD
    kUtf8Lines,  // each line UTF-8 where all of it is valid UTF-8, else read by the fallback
    kUtf16Le,    // two bytes a unit; an odd last byte is dropped
    kUtf16Be,
    kCodePage,  // the code page, through ICU or a table of its bytes
  };

  // `code_page` names the code page of kCodePage. For kUtf8Lines it names the fallback: the
  // code page itself where it is not UTF-8, else its legacy code page; where there is neither,
  // the ill-formed sequences of a line that is not UTF-8 become U+FFFD.
  TextDecoder(Kind kind, const CodePage& code_page);
  ~TextDecoder();
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;

  // Appends to `out` what it can decode of `bytes` and returns how many bytes that used; the
  // caller hands the rest in again, followed by more. `last` says that no bytes follow: then
  // all of them are used. Throws Error.
  std::size_t Decode(std::string_view bytes, bool last, Text& out);

  // The code page that reads the lines that are not UTF-8; empty where U+FFFD stands for their
  // ill-formed sequences.
  const std::string& fallback() const { return fallback_name_; }

  // Moves to the end of `starts` where each line read by the fallback since the last call
  // begins, counted in code units from the start of all the text this decoder made.
  void TakeFallbackStarts(std::vector<std::uint64_t>& starts);

 private:
  void BuildByteTable();
  std::size_t AppendUtf8Lines(std::string_view bytes, bool last, Text& out, std::size_t entry);
  void AppendWhole(std::string_view bytes, Text& out);
  void AppendSingleBytes(std::string_view bytes, Text& out) const;
  void AppendUtf16(std::string_view bytes, Text& out) const;
  void AppendIcu(std::string_view bytes, bool last, Text& out);

  Kind kind_;
  bool single_byte_ = false;  // kCodePage by the table, without ICU
  Converter converter_;
  std::unique_ptr<TextDecoder> fallback_;
  std::string fallback_name_;
  std::vector<std::uint64_t> fallback_starts_;
  std::uint64_t produced_ = 0;  // code units made so far
  std::size_t scanned_ = 0;     // the bytes left over hold no line break up to here
  std::array<char16_t, 256> unit_of_{};
  std::size_t seen_ = 0;  // bytes decoded so far
};

}  // namespace tavrin
