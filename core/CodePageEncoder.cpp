#include "CodePageEncoder.h"

#include <unicode/normalizer2.h>
#include <unicode/ucnv.h>
#include <unicode/uniset.h>

#include <algorithm>

#include "Error.h"

namespace tavrin {
namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Texts are encoded in pieces of this many code units, so that the output buffer grows by a
// bounded amount beyond what it finally holds.
constexpr std::size_t kPieceUnits = 16384;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsLead(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsTrail(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The code point at `i`, advancing `i` past it; an unpaired surrogate is returned as itself.
char32_t NextCodePoint(TextView text, std::size_t& i) {
  const char16_t unit = text[i++];
  if (IsLead(unit) && i < text.size() && IsTrail(text[i])) {
    const char16_t trail = text[i++];
    return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
           (static_cast<char32_t>(trail) - 0xDC00);
  }
  return unit;
}

// Encodes through a small buffer on the stack: growing `out` by the most a piece can take
// would first fill all that room with zeros.
void AppendUtf8(TextView text, std::string& out) {
  constexpr std::size_t kBufferUnits = 4096;
  // Three bytes per unit at most; one more for a pair whose trail lies past the piece.
  char buffer[kBufferUnits * 3 + 1];
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t piece_end = std::min(text.size(), i + kBufferUnits);
    char* p = buffer;
    while (i < piece_end) {
      const char32_t c = NextCodePoint(text, i);
      if (c < 0x80) {
        *p++ = static_cast<char>(c);
      } else if (c < 0x800) {
        *p++ = static_cast<char>(0xC0 | (c >> 6));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
      } else if (IsSurrogate(c)) {
        *p++ = '?';
      } else if (c < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (c >> 12));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
      } else {
        *p++ = static_cast<char>(0xF0 | (c >> 18));
        *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    out.append(buffer, static_cast<std::size_t>(p - buffer));
  }
}

bool IsMark(char32_t c) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0; }

}  // namespace

struct CodePageEncoder::Impl {
  explicit Impl(const CodePage& code_page);

  bool Encodable(char32_t c) const {
    return !IsSurrogate(c) && encodable.contains(static_cast<UChar32>(c));
  }
  TextView Mend(TextView text);
  void AppendNearest(char32_t c);
  void AppendConverted(TextView text, std::string& out);

  bool utf8;
  Converter converter;
  icu::UnicodeSet encodable;
  bool ascii_encodable = false;
  const icu::Normalizer2* nfd = nullptr;
  Text mended;  // reused between calls
};

CodePageEncoder::Impl::Impl(const CodePage& code_page) : utf8(code_page.IsUtf8()) {
  if (utf8) return;
  UErrorCode status = U_ZERO_ERROR;
  converter.reset(ucnv_open(code_page.name().c_str(), &status));
  if (U_FAILURE(status) || !converter) {
    throw Error(Ascii("Unknown code page ") + Utf8ToUtf16(code_page.name()));
  }
  // Only round-trip mappings count as having a character; one-way fallbacks would write a
  // different character without saying so.
  ucnv_setFallback(converter.get(), false);
  ucnv_getUnicodeSet(converter.get(), encodable.toUSet(), UCNV_ROUNDTRIP_SET, &status);
  encodable.freeze();
  ascii_encodable = encodable.contains(0, 0x7F);
  status = U_ZERO_ERROR;
  ucnv_setSubstString(converter.get(), u"?", 1, &status);
  status = U_ZERO_ERROR;
  nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) nfd = nullptr;
}

// Returns `text` itself when the code page has all its characters, else a copy with each
// missing character replaced.
TextView CodePageEncoder::Impl::Mend(TextView text) {
  bool copying = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t begin = i;
    if (text[i] < 0x80 && ascii_encodable) {
      ++i;
      if (copying) mended.push_back(text[begin]);
      continue;
    }
    const char32_t c = NextCodePoint(text, i);
    if (Encodable(c)) {
      if (copying) mended.append(text.substr(begin, i - begin));
      continue;
    }
    if (!copying) {
      mended.assign(text.substr(0, begin));
      copying = true;
    }
    AppendNearest(c);
  }
  return copying ? TextView(mended) : text;
}

void CodePageEncoder::Impl::AppendNearest(char32_t c) {
  icu::UnicodeString decomposition;
  if (c <= 0xFFFF && !IsSurrogate(c) && nfd != nullptr &&
      nfd->getDecomposition(static_cast<UChar32>(c), decomposition)) {
    Text base;
    bool representable = true;
    for (int32_t i = 0; i < decomposition.length(); i = decomposition.moveIndex32(i, 1)) {
      const auto part = static_cast<char32_t>(decomposition.char32At(i));
      if (IsMark(part)) continue;
      representable = representable && Encodable(part);
      const int32_t units = U16_LENGTH(static_cast<UChar32>(part));
      base.append(reinterpret_cast<const char16_t*>(decomposition.getBuffer()) + i,
                  static_cast<std::size_t>(units));
    }
    if (representable && !base.empty()) {
      mended.append(base);
      return;
    }
  }
  mended.push_back(u'?');
}

// Feeds the converter a piece at a time: ICU rejects spans of a gigabyte or more, and a
// bounded piece bounds the spare room the output needs.
void CodePageEncoder::Impl::AppendConverted(TextView text, std::string& out) {
  ucnv_resetFromUnicode(converter.get());
  const auto max_char_size = static_cast<std::size_t>(ucnv_getMaxCharSize(converter.get()));
  const char16_t* source = text.data();
  const char16_t* const source_end = text.data() + text.size();
  for (;;) {
    const auto left = static_cast<std::size_t>(source_end - source);
    const char16_t* const piece_end = source + std::min(left, kPieceUnits);
    const bool last = piece_end == source_end;
    const std::size_t start = out.size();
    const std::size_t room = static_cast<std::size_t>(piece_end - source) * max_char_size + 32;
    out.resize(start + room);
    char* target = out.data() + start;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_fromUnicode(converter.get(), &target, target + room, &source, piece_end, nullptr, last,
                     &status);
    out.resize(static_cast<std::size_t>(target - out.data()));
    if (status == U_BUFFER_OVERFLOW_ERROR) continue;  // the converter holds bytes back
    if (U_FAILURE(status) || (last && source == source_end)) break;
  }
}

CodePageEncoder::CodePageEncoder(const CodePage& code_page)
    : impl_(std::make_unique<Impl>(code_page)) {}
CodePageEncoder::~CodePageEncoder() = default;
CodePageEncoder::CodePageEncoder(CodePageEncoder&&) noexcept = default;
CodePageEncoder& CodePageEncoder::operator=(CodePageEncoder&&) noexcept = default;

void CodePageEncoder::Append(TextView text, std::string& out) {
  if (text.empty()) return;
  if (impl_->utf8) {
    AppendUtf8(text, out);
    return;
  }
  impl_->AppendConverted(impl_->Mend(text), out);
}

}  // namespace tavrin
