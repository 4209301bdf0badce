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

// Where the lines whose bytes were not all valid start, as a decoder finds them; ICU's
// callback writes here too.
struct DamagedStarts {
  std::vector<std::uint64_t> starts;  // in code units from the start of all the text made
  bool recording = true;              // a fallback leaves that to the decoder it serves
  bool line_damaged = false;          // a start of the line being decoded is recorded
  std::uint64_t base = 0;             // added to a position in the output of Decode
  const char16_t* icu_out = nullptr;  // where ICU writes, while it does
};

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

  // The bytes of one NUL in what this decoder reads (2 for UTF-16, else 1), or 0 where a NUL
  // byte can be part of another character: the width in which a reader may fold runs of NULs
  // before they are decoded.
  std::size_t NulBytes() const;

  // The code page that reads the lines that are not UTF-8; empty where U+FFFD stands for their
  // ill-formed sequences.
  const std::string& fallback() const { return fallback_.name; }

  // Moves to the end of `starts`, for each line whose bytes were not all valid since the last
  // call, where the line (kUtf8Lines) or its first replacement character (kCodePage: bytes the
  // code page does not map) stands, in code units counted from the start of all the text this
  // decoder made.
  void TakeDamagedStarts(std::vector<std::uint64_t>& starts);

 private:
  // A single-byte code page read by a table of what ICU makes of each byte, without ICU.
  struct ByteTable {
    bool in_use = false;
    std::array<char16_t, 256> unit_of{};
    std::array<bool, 256> unmapped{};  // the bytes the code page does not map
    bool any_unmapped = false;
    bool ascii_as_is = false;  // every ASCII byte is its own unit
  };
  // What reads a line of kUtf8Lines that is not UTF-8.
  struct Fallback {
    std::unique_ptr<TextDecoder> decoder;  // none where U+FFFD stands for the bytes
    std::string name;
  };
  // How far the decoding has come.
  struct Progress {
    std::uint64_t produced = 0;  // code units made so far
    std::size_t seen = 0;        // bytes decoded so far
    std::size_t scanned = 0;     // the bytes left over hold no line break up to here
  };

  void BuildByteTable();
  std::size_t AppendUtf8Lines(std::string_view bytes, bool last, Text& out);
  void AppendWhole(std::string_view bytes, Text& out);
  void AppendSingleBytes(std::string_view bytes, Text& out);
  void AppendUtf16(std::string_view bytes, Text& out) const;
  void AppendIcu(std::string_view bytes, bool last, Text& out);
  void KeepFirstOfEachLine(const Text& out, std::size_t from, std::size_t first);

  Kind kind_;
  Converter converter_;
  ByteTable table_;
  Fallback fallback_;
  DamagedStarts damage_;
  Progress progress_;
};

}  // namespace tavrin
