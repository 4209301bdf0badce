#include "LogLineReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/ucnv.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "Error.h"
#include "FileError.h"
#include "LogEncoding.h"

namespace tavrin {
namespace {

// Small enough for the decoded slice to stay in the cache while its lines are split.
constexpr std::size_t kSliceBytes = std::size_t{1} << 18;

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

// Widens the ASCII bytes at the start of `data`, sixteen at a time where the processor
// allows, while sixteen more are left; returns how many it widened.
std::size_t WidenAscii(const uint8_t* data, std::size_t length, char16_t* target) {
  std::size_t i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  for (; length - i >= 16; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    if (_mm_movemask_epi8(bytes) != 0) break;  // a byte from 0x80 up
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i + 8), _mm_unpackhi_epi8(bytes, zero));
  }
#else
  (void)data;
  (void)length;
  (void)target;
#endif
  return i;
}

// The first unit from `pos` on that may end a line (CR, LF or NUL), or the text's size. Eight
// units are looked at a time where the processor allows; only units up to CR stop it.
std::size_t FindLineEnd(std::u16string_view text, std::size_t pos) {
#ifdef __SSE2__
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

// Appends the UTF-8 `bytes` to `out`. Ill-formed sequences become U+FFFD, or, when `strict`,
// fail. ASCII, nearly all of a log, takes a short path.
void AppendUtf8(std::string_view bytes, bool strict, Text& out) {
  const std::size_t start = out.size();
  out.resize(start + bytes.size());  // never more units than bytes
  char16_t* target = out.data() + start;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const std::size_t length = bytes.size();
  std::size_t i = 0;
  while (i < length) {
    const std::size_t ascii = WidenAscii(data + i, length - i, target);
    i += ascii;
    target += ascii;
    if (i == length) break;
    if (data[i] < 0x80) {
      *target++ = data[i++];
      continue;
    }
    UChar32 c = 0;
    if (strict) {
      U8_NEXT(data, i, length, c);
      if (c < 0) throw NoMappingError();
    } else {
      U8_NEXT_OR_FFFD(data, i, length, c);
    }
    if (U_IS_BMP(c)) {
      *target++ = static_cast<char16_t>(c);
    } else {
      *target++ = U16_LEAD(c);
      *target++ = U16_TRAIL(c);
    }
  }
  out.resize(static_cast<std::size_t>(target - out.data()));
}

}  // namespace

// Turns the bytes after the byte-order mark into text, slice by slice, exactly as decoding
// them in one piece would.
class LogLineReader::Decoder {
 public:
  enum class Kind { kStrictUtf8, kUtf8, kUtf16Le, kUtf16Be, kCodePage };

  Decoder(Kind kind, const CodePage& code_page) : kind_(kind) {
    if (kind_ != Kind::kCodePage) return;
    UErrorCode status = U_ZERO_ERROR;
    converter_ = ucnv_open(code_page.name().c_str(), &status);
    if (U_FAILURE(status) || converter_ == nullptr) {
      throw Error(Ascii("Unknown code page ") + Utf8ToUtf16(code_page.name()));
    }
  }
  ~Decoder() {
    if (converter_ != nullptr) ucnv_close(converter_);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Decodes what it can of `bytes` onto `out` and removes that from `bytes`; `last` says that
  // no bytes follow.
  void Decode(std::string& bytes, bool last, Text& out) {
    seen_ += bytes.size();
    std::size_t used = bytes.size();
    switch (kind_) {
      case Kind::kStrictUtf8:
      case Kind::kUtf8:
        if (!last) used = WholeUtf8Sequences(bytes);
        AppendUtf8(std::string_view(bytes).substr(0, used), kind_ == Kind::kStrictUtf8, out);
        break;
      case Kind::kUtf16Le:
      case Kind::kUtf16Be:
        // A UTF-16 mark followed by one byte is no text; an odd last byte is dropped.
        if (last && seen_ == 1) throw NoMappingError();
        used -= used % 2;
        AppendUtf16(std::string_view(bytes).substr(0, used), out);
        if (last) used = bytes.size();
        break;
      case Kind::kCodePage:
        AppendCodePage(bytes, last, out);
        break;
    }
    seen_ -= bytes.size() - used;
    bytes.erase(0, used);
  }

 private:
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
      ucnv_toUnicode(converter_, &target, out.data() + out.size(), &source, source_end, nullptr,
                     last, &status);
      out.resize(static_cast<std::size_t>(target - out.data()));
      if (status != U_BUFFER_OVERFLOW_ERROR) break;
    }
  }

  Kind kind_;
  UConverter* converter_ = nullptr;
  std::size_t seen_ = 0;  // bytes after the mark decoded so far
};

LogLineReader::LogLineReader(const std::filesystem::path& file, const CodePage& code_page)
    : file_(file), code_page_(code_page) {
  descriptor_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor_ < 0) throw FileError("Cannot open file", file, errno);
  struct stat status {};
  if (::fstat(descriptor_, &status) == 0 && S_ISREG(status.st_mode)) {
    file_size_ = static_cast<std::size_t>(status.st_size);
  }
}

LogLineReader::~LogLineReader() { ::close(descriptor_); }

bool LogLineReader::ReadSlice() {
  if (end_of_file_) return false;
  const std::size_t start = bytes_.size();
  // A small file takes a small buffer: each fresh page costs a fault, which is much of the
  // time of converting a short log. One byte more than the size expected sees the end.
  const std::size_t expected = file_size_ > read_ ? file_size_ - read_ : 0;
  const std::size_t slice = file_size_ == 0 ? kSliceBytes : std::min(kSliceBytes, expected + 1);
  bytes_.resize(start + slice);
  ssize_t got = 0;
  do {
    got = ::read(descriptor_, bytes_.data() + start, slice);
  } while (got < 0 && errno == EINTR);
  const int error = errno;
  bytes_.resize(start + static_cast<std::size_t>(got < 0 ? 0 : got));
  read_ += bytes_.size() - start;
  if (got < 0) throw FileError("Cannot open file", file_, error);  // a folder fails here
  if (got == 0) end_of_file_ = true;
  return got > 0;
}

// Chooses the decoding by the byte-order mark, as ReadLogLines does.
void LogLineReader::StartDecoding() {
  while (bytes_.size() < kUtf8Mark.size() && ReadSlice()) {
  }
  using Kind = Decoder::Kind;
  const std::string_view start(bytes_);
  Kind kind = code_page_.IsUtf8() ? Kind::kUtf8 : Kind::kCodePage;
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
