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

  Kind kind() const { return kind_; }

  // The code page that reads the lines that are not UTF-8; empty where U+FFFD stands for their
  // ill-formed sequences.
  const std::string& fallback() const { return fallback_name_; }

  // Moves to the end of `starts`, for each line whose bytes were not all valid since the last
  // call, where the line (kUtf8Lines) or its first replacement character (kCodePage: bytes the
  // code page does not map) stands, in code units counted from the start of all the text this
  // decoder made.
  void TakeDamagedStarts(std::vector<std::uint64_t>& starts);

 private:
  void BuildByteTable();
  std::size_t AppendUtf8Lines(std::string_view bytes, bool last, Text& out);
  void AppendWhole(std::string_view bytes, Text& out);
  void AppendSingleBytes(std::string_view bytes, Text& out);
  void AppendUtf16(std::string_view bytes, Text& out) const;
  void AppendIcu(std::string_view bytes, bool last, Text& out);
  void KeepFirstOfEachLine(const Text& out, std::size_t from, std::size_t first);

  friend struct UnmappedBytes;  // ICU's callback, which records where it replaced bytes

  Kind kind_;
  bool single_byte_ = false;  // kCodePage by the table, without ICU
  Converter converter_;
  std::unique_ptr<TextDecoder> fallback_;
  std::string fallback_name_;
  bool records_damage_ = true;  // a fallback leaves that to the decoder it serves
  std::vector<std::uint64_t> damaged_starts_;
  bool line_damaged_ = false;         // a start of the line being decoded is recorded
  std::array<bool, 256> unmapped_{};  // by the table: the bytes the code page does not map
  bool any_unmapped_ = false;
  const char16_t* icu_out_ = nullptr;  // where ICU writes, for OnUnmapped
  std::uint64_t produced_ = 0;         // code units made so far
  std::uint64_t offset_base_ = 0;      // added to a position in the output of Decode: its offset
  std::size_t scanned_ = 0;            // the bytes left over hold no line break up to here
  std::array<char16_t, 256> unit_of_{};
  std::size_t seen_ = 0;  // bytes decoded so far
};

}  // namespace tavrin
