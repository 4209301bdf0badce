#include "LogLineReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/ucnv.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <utility>

#include "Error.h"
#include "FileError.h"
#include "Simd.h"

namespace tavrin {
namespace {

// The byte-order marks that decide how a log is decoded; without one it is in the chosen code
// page.
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

Error NoMappingError() {
  return Error(u"No mapping for the Unicode character exists in the target multi-byte code page");
}

bool IsLineEnd(char16_t unit) { return unit == u'\r' || unit == u'\n' || unit == u'\0'; }

// How much of `bytes` decodes the same whatever follows: all of it, less a sequence at the
// end that is still short of the trail bytes its lead byte asks for. A byte from 0xC0 up is
// never a trail byte, so decoding always starts afresh there.
std::size_t WholeUtf8Sequences(std::string_view bytes) {
  const std::size_t size = bytes.size();
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(bytes[size - back]);
    if (byte < 0x80) return size;
    if (byte >= 0xC0) {
      const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
      return back < length ? size - back : size;
    }
  }
  return size;
}

// The first unit from `pos` on that may end a line (CR, LF or NUL), or the text's size. Eight
// units are looked at a time where the processor allows; only units up to CR stop it.
std::size_t FindLineEnd(std::u16string_view text, std::size_t pos) {
#if TAVRIN_SSE2
  const __m128i carriage_return = _mm_set1_epi16(u'\r');
  const __m128i zero = _mm_setzero_si128();
  while (text.size() - pos >= 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos));
    // A unit up to CR saturates to zero.
    const __m128i above = _mm_subs_epu16(units, carriage_return);
    const auto low = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(above, zero)));
    if (low == 0) {
      pos += 8;
      continue;
    }
    pos += static_cast<std::size_t>(std::countr_zero(low)) / 2;
    if (IsLineEnd(text[pos])) return pos;
    ++pos;
  }
#endif
  while (pos < text.size() && (text[pos] > u'\r' || !IsLineEnd(text[pos]))) ++pos;
  return pos;
}

// The first byte from `pos` on that may end a line (CR, LF or NUL), or the size. A lead or
// trail byte of UTF-8 and of the Windows code pages is never one of them.
std::size_t FindLineBreakByte(std::string_view bytes, std::size_t pos) {
#if TAVRIN_SSE2
  const __m128i carriage_return = _mm_set1_epi8('\r');
  const __m128i zero = _mm_setzero_si128();
  while (bytes.size() - pos >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + pos));
    // A byte up to CR saturates to zero.
    const auto low = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(chunk, carriage_return), zero)));
    if (low == 0) {
      pos += 16;
      continue;
    }
    pos += static_cast<std::size_t>(std::countr_zero(low));
    if (IsLineEnd(static_cast<unsigned char>(bytes[pos]))) return pos;
    ++pos;
  }
#endif
  while (pos < bytes.size() && !IsLineEnd(static_cast<unsigned char>(bytes[pos]))) ++pos;
  return pos;
}

// True when ICU decodes each byte of the code page by itself, whatever stands around it.
bool IsSingleByte(UConverter* converter) {
  switch (ucnv_getType(converter)) {
    case UCNV_SBCS:
    case UCNV_LATIN_1:
    case UCNV_US_ASCII:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Turns the bytes after the byte-order mark into text, slice by slice, exactly as decoding
// them in one piece would.
class LogLineReader::Decoder {
 public:
  enum class Kind {
    kStrictUtf8,
    kUtf8,
    kUtf8OrLegacy,  // each line UTF-8 where it is valid UTF-8, else in the legacy code page
    kUtf16Le,
    kUtf16Be,
    kSingleByte,
    kCodePage
  };

  Decoder(Kind kind, const CodePage& code_page) : kind_(kind) {
    if (kind_ == Kind::kUtf8OrLegacy) {
      legacy_ = std::make_unique<Decoder>(Kind::kCodePage, CodePage(code_page.legacy()));
    }
    if (kind_ != Kind::kCodePage) return;
    converter_ = code_page.OpenConverter();
    if (IsSingleByte(converter_.get())) BuildByteTable();
  }

  // The lines read in the legacy code page so far.
  std::size_t legacy_lines() const { return legacy_lines_; }

  // Decodes what it can of `bytes` onto `out` and removes that from `bytes`; `last` says that
  // no bytes follow.
  void Decode(std::string& bytes, bool last, Text& out) {
    seen_ += bytes.size();
    std::size_t used = bytes.size();
    switch (kind_) {
      case Kind::kStrictUtf8:
      case Kind::kUtf8:
        if (!last) used = WholeUtf8Sequences(bytes);
        if (!AppendUtf8(std::string_view(bytes).substr(0, used), kind_ == Kind::kStrictUtf8, out)) {
          throw NoMappingError();
        }
        break;
      case Kind::kUtf16Le:
      case Kind::kUtf16Be:
        // A UTF-16 mark followed by one byte is no text; an odd last byte is dropped.
        if (last && seen_ == 1) throw NoMappingError();
        used -= used % 2;
        AppendUtf16(std::string_view(bytes).substr(0, used), out);
        if (last) used = bytes.size();
        break;
      case Kind::kUtf8OrLegacy:
        used = AppendUtf8OrLegacyLines(bytes, last, out);
        break;
      case Kind::kSingleByte:
        AppendSingleBytes(bytes, out);
        break;
      case Kind::kCodePage:
        AppendCodePage(bytes, last, out);
        break;
    }
    seen_ -= bytes.size() - used;
    bytes.erase(0, used);
  }

 private:
  // What ICU makes of each byte alone; in a single-byte code page that is what it makes of
  // the byte anywhere.
  void BuildByteTable() {
    for (std::size_t byte = 0; byte < unit_of_.size(); ++byte) {
      const char source = static_cast<char>(byte);
      char16_t target[4] = {};
      UErrorCode status = U_ZERO_ERROR;
      ucnv_resetToUnicode(converter_.get());
      const int32_t units = ucnv_toUChars(converter_.get(), target, 4, &source, 1, &status);
      if (U_FAILURE(status) || units != 1) return;  // ICU keeps the code page then
      unit_of_[byte] = target[0];
    }
    ucnv_resetToUnicode(converter_.get());
    kind_ = Kind::kSingleByte;
  }

  // Decodes the whole lines at the start of `bytes`, all of them when `last`, with the breaks
  // that end them, and returns the bytes it used. A line decodes as UTF-8 where all of it is
  // valid UTF-8, else in the legacy code page.
  std::size_t AppendUtf8OrLegacyLines(std::string_view bytes, bool last, Text& out) {
    std::size_t start = 0;
    while (start < bytes.size()) {
      // The start of a long line was looked through with the slices before.
      const std::size_t end = FindLineBreakByte(bytes, start == 0 ? scanned_ : start);
      if (end == bytes.size() && !last) {  // the rest of the line is still to come
        scanned_ = bytes.size() - start;
        return start;
      }
      const std::string_view line = bytes.substr(start, end - start);
      const std::size_t before = out.size();
      if (!AppendUtf8(line, true, out)) {
        out.resize(before);
        legacy_->AppendWhole(line, out);
        ++legacy_lines_;
      }
      if (end == bytes.size()) break;
      out.push_back(static_cast<char16_t>(bytes[end]));
      start = end + 1;
    }
    scanned_ = 0;
    return bytes.size();
  }

  // Decodes bytes that hold whole characters, with nothing kept from or for other calls.
  void AppendWhole(std::string_view bytes, Text& out) {
    if (kind_ == Kind::kSingleByte) {
      AppendSingleBytes(bytes, out);
      return;
    }
    ucnv_resetToUnicode(converter_.get());
    AppendCodePage(bytes, true, out);
  }

  void AppendSingleBytes(std::string_view bytes, Text& out) const {
    const std::size_t start = out.size();
    out.resize(start + bytes.size());
    char16_t* target = out.data() + start;
    for (const char byte : bytes) *target++ = unit_of_[static_cast<unsigned char>(byte)];
  }

  void AppendUtf16(std::string_view bytes, Text& out) const {
    const std::size_t start = out.size();
    out.resize(start + bytes.size() / 2);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t high = kind_ == Kind::kUtf16Be ? 0 : 1;
    for (std::size_t i = start; i < out.size(); ++i) {
      const std::size_t at = 2 * (i - start);
      out[i] = static_cast<char16_t>(data[at + high] << 8 | data[at + 1 - high]);
    }
  }

  // ICU keeps whatever a slice ends in the middle of until the next call.
  void AppendCodePage(std::string_view bytes, bool last, Text& out) {
    const char* source = bytes.data();
    const char* const source_end = source + bytes.size();
    for (;;) {
      const std::size_t start = out.size();
      out.resize(start + bytes.size() + 64);
      char16_t* target = out.data() + start;
      UErrorCode status = U_ZERO_ERROR;
      ucnv_toUnicode(converter_.get(), &target, out.data() + out.size(), &source, source_end,
                     nullptr, last, &status);
      out.resize(static_cast<std::size_t>(target - out.data()));
      if (status != U_BUFFER_OVERFLOW_ERROR) break;
    }
  }

  Kind kind_;
  Converter converter_;
  std::unique_ptr<Decoder> legacy_;
  std::size_t legacy_lines_ = 0;
  std::size_t scanned_ = 0;  // the bytes left over hold no line break up to here
  std::array<char16_t, 256> unit_of_{};
  std::size_t seen_ = 0;  // bytes after the mark decoded so far
};

LogLineReader::LogLineReader(const std::filesystem::path& file, const CodePage& code_page,
                             std::size_t slice_bytes)
    : fd_(OpenFile(file, O_RDONLY)),
      file_(file),
      code_page_(code_page),
      slice_bytes_(std::max<std::size_t>(slice_bytes, 1)) {
  if (!fd_.valid()) throw FileError("Cannot open file", file, errno);
  struct stat status {};
  if (::fstat(fd_.get(), &status) == 0 && S_ISREG(status.st_mode)) {
    file_size_ = static_cast<std::size_t>(status.st_size);
  }
}

LogLineReader::LogLineReader(FileDescriptor fd, TextView name, const CodePage& code_page,
                             std::size_t slice_bytes)
    : fd_(std::move(fd)),
      name_(name),
      code_page_(code_page),
      slice_bytes_(std::max<std::size_t>(slice_bytes, 1)) {}

LogLineReader::~LogLineReader() = default;

std::size_t LogLineReader::LegacyLines() const { return decoder_ ? decoder_->legacy_lines() : 0; }

bool LogLineReader::ReadSlice() {
  if (end_of_file_) return false;
  const std::size_t start = bytes_.size();
  // A small file takes a small buffer: each fresh page costs a fault, which is much of the
  // time of converting a short log. One byte more than the size expected sees the end.
  // A log that grew since it was opened (WSJT-X appends while it runs) is read on in whole
  // slices once its end has been passed.
  const bool size_known = file_size_ > 0 && read_ <= file_size_;
  const std::size_t expected = size_known ? file_size_ - read_ : 0;
  const std::size_t slice = size_known ? std::min(slice_bytes_, expected + 1) : slice_bytes_;
  bytes_.resize(start + slice);
  const ssize_t got = SystemRead(fd_.get(), bytes_.data() + start, slice);
  const int error = errno;
  bytes_.resize(start + static_cast<std::size_t>(got < 0 ? 0 : got));
  read_ += bytes_.size() - start;
  if (got < 0) {
    if (file_.empty()) throw Error(u"Cannot read " + name_ + u". " + SystemErrorText(error));
    // A folder opens, and fails only here.
    throw FileError(error == EISDIR ? "Cannot open file" : "Cannot read file", file_, error);
  }
  if (got == 0) end_of_file_ = true;
  return got > 0;
}

// Chooses the decoding by the byte-order mark.
void LogLineReader::StartDecoding() {
  while (bytes_.size() < kUtf8Mark.size() && ReadSlice()) {
  }
  using Kind = Decoder::Kind;
  const std::string_view start(bytes_);
  Kind kind = !code_page_.IsUtf8()          ? Kind::kCodePage
              : code_page_.legacy().empty() ? Kind::kUtf8
                                            : Kind::kUtf8OrLegacy;
  std::size_t mark = 0;
  if (start.starts_with(kUtf8Mark)) {
    kind = Kind::kStrictUtf8;
    mark = kUtf8Mark.size();
  } else if (start.starts_with(kUtf16LeMark)) {
    kind = Kind::kUtf16Le;
    mark = kUtf16LeMark.size();
  } else if (start.starts_with(kUtf16BeMark)) {
    kind = Kind::kUtf16Be;
    mark = kUtf16BeMark.size();
  }
  bytes_.erase(0, mark);
  decoder_ = std::make_unique<Decoder>(kind, code_page_);
}
// Drops the lines already handed out and decodes the next slice after the rest.
void LogLineReader::DecodeMore() {
  text_.erase(0, next_);
  scanned_ -= next_;
  next_ = 0;
  if (!decoder_) {
    StartDecoding();
  } else {
    ReadSlice();
  }
  decoder_->Decode(bytes_, end_of_file_, text_);
  decoded_all_ = end_of_file_ && bytes_.empty();
}

// A NUL ends the text, but the bytes after it are decoded all the same, so that they fail
// as they do when the file is decoded whole.
void LogLineReader::DecodeRest() {
  while (!decoded_all_) {
    text_.clear();
    next_ = scanned_ = 0;
    DecodeMore();
  }
  text_.clear();
  next_ = scanned_ = 0;
}

bool LogLineReader::Next(TextView& line) {
  for (;;) {
    if (end_of_text_) return false;
    const TextView text(text_);
    std::size_t end = FindLineEnd(text, scanned_);
    scanned_ = end;
    // A CR at the end of what is decoded may still be followed by its LF.
    const bool found = end < text.size() && (end + 1 < text.size() || text[end] != u'\r');
    if (!found && !decoded_all_) {
      DecodeMore();
      continue;
    }
    if (end < text.size() && text[end] == u'\0') {
      end_of_text_ = true;
      const bool empty = end == next_;
      // The line before the NUL is the last; it lives in a copy while the rest is decoded.
      last_line_.assign(text.substr(next_, end - next_));
      DecodeRest();
      line = last_line_;
      return !empty;
    }
    if (next_ == text.size()) {
      end_of_text_ = true;
      return false;
    }
    line = text.substr(next_, end - next_);
    if (end < text.size() && text[end] == u'\r') ++end;
    if (end < text.size() && text[end] == u'\n') ++end;
    next_ = end;
    scanned_ = end;
    return true;
  }
}

}  // namespace tavrin
