#include "text/CodePageEncoder.h"

#include <unicode/normalizer2.h>
#include <unicode/ucnv.h>
#include <unicode/uniset.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Error.h"
#include "text/CodeUnit.h"
#include "text/Simd.h"

namespace tavrin {
namespace {

// Text is encoded in pieces of this many code units into a scratch buffer that is then
// appended to the output, so the output is written once and never filled ahead.
constexpr std::size_t kPieceUnits = 16384;

// A canonical decomposition has at most four characters, so no unit becomes more bytes
// than this in a single-byte code page; UTF-8 needs three at most.
constexpr std::size_t kMaxBytesPerUnit = 4;

constexpr std::uint16_t kNoByte = 0xFFFF;

// The code point at `i`, advancing `i` past it; an unpaired surrogate is returned as itself.
char32_t NextCodePoint(TextView text, std::size_t& i) {
  const char16_t unit = text[i++];
  if (IsLeadSurrogate(unit) && i < text.size() && IsTrailSurrogate(text[i])) {
    const char16_t trail = text[i++];
    return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
           (static_cast<char32_t>(trail) - 0xDC00);
  }
  return unit;
}

// Encodes the units from `i` up to `end` (one more when a pair straddles it) as UTF-8.
char* EncodeUtf8(TextView text, std::size_t& i, std::size_t end, char* p) {
  while (i < end) {
    p = CopyAscii(text, i, end, p);
    if (i == end) break;
    const char32_t c = NextCodePoint(text, i);
    if (c < 0x800) {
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
  return p;
}

bool IsMark(char32_t c) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0; }

}  // namespace

struct CodePageEncoder::Impl {
  explicit Impl(const CodePage& code_page);

  bool Encodable(char32_t c) const {
    return !IsSurrogate(c) && encodable.contains(static_cast<UChar32>(c));
  }
  void BuildByteTable();
  Text Nearest(char32_t c) const;
  char* EncodeSingleBytes(TextView text, std::size_t& i, std::size_t end, char* p) const;
  TextView Mend(TextView text);
  void AppendConverted(TextView text, std::string& out);

  // Calls `missing(units, nearest)` for each character of `text` that the code page lacks,
  // with the code units it takes and what is written for it.
  template <class Missing>
  void ForEachMissing(TextView text, Missing missing) const {
    std::size_t i = 0;
    while (i < text.size()) {
      // A single-byte code page's table tells at once, beside ASCII.
      if ((text[i] < 0x80 && ascii_encodable) ||
          (!byte_of.empty() && byte_of[text[i]] != kNoByte)) {
        ++i;
        continue;
      }
      const std::size_t begin = i;
      const char32_t c = NextCodePoint(text, i);
      if (!Encodable(c)) missing(i - begin, Nearest(c));
    }
  }

  bool utf8;
  Converter converter;
  icu::UnicodeSet encodable;
  bool ascii_encodable = false;
  bool ascii_as_is = false;  // every ASCII unit is its own byte
  const icu::Normalizer2* nfd = nullptr;
  std::vector<std::uint16_t> byte_of;  // single-byte code pages: the byte of each BMP unit
  Text mended;                         // reused between calls
  std::string scratch;                 // reused between calls
};

CodePageEncoder::Impl::Impl(const CodePage& code_page) : utf8(code_page.IsUtf8()) {
  scratch.resize(kPieceUnits * kMaxBytesPerUnit + 64);
  if (utf8) return;
  converter = code_page.OpenConverter();
  UErrorCode status = U_ZERO_ERROR;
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
  if (ucnv_getMaxCharSize(converter.get()) == 1) BuildByteTable();
}

// A single-byte code page has at most 256 characters; a table of them encodes without ICU's
// per-call cost.
void CodePageEncoder::Impl::BuildByteTable() {
  byte_of.assign(0x10000, kNoByte);
  for (int32_t range = 0; range < encodable.getRangeCount(); ++range) {
    const UChar32 last = std::min<UChar32>(encodable.getRangeEnd(range), 0xFFFF);
    for (UChar32 c = encodable.getRangeStart(range); c <= last; ++c) {
      const char16_t unit = static_cast<char16_t>(c);
      char byte = 0;
      UErrorCode status = U_ZERO_ERROR;
      ucnv_resetFromUnicode(converter.get());
      if (ucnv_fromUChars(converter.get(), &byte, 1, &unit, 1, &status) == 1 && U_SUCCESS(status)) {
        byte_of[static_cast<std::size_t>(c)] = static_cast<unsigned char>(byte);
      }
    }
  }
  ucnv_resetFromUnicode(converter.get());
  ascii_as_is = true;
  for (char16_t unit = 0; unit < 0x80; ++unit) ascii_as_is = ascii_as_is && byte_of[unit] == unit;
}

// The canonical decomposition of `c` without its combining marks when the code page has all
// of that, else "?".
Text CodePageEncoder::Impl::Nearest(char32_t c) const {
  icu::UnicodeString decomposition;
  if (c <= 0xFFFF && !IsSurrogate(c) && nfd != nullptr &&
      nfd->getDecomposition(static_cast<UChar32>(c), decomposition)) {
    Text base;
    bool representable = true;
    for (int32_t i = 0; i < decomposition.length(); i = decomposition.moveIndex32(i, 1)) {
      const auto part = static_cast<char32_t>(decomposition.char32At(i));
      if (IsMark(part)) continue;
      representable = representable && part <= 0xFFFF && Encodable(part);
      base.push_back(static_cast<char16_t>(part));
    }
    if (representable && !base.empty() && base.size() <= kMaxBytesPerUnit) return base;
  }
  return u"?";
}

char* CodePageEncoder::Impl::EncodeSingleBytes(TextView text, std::size_t& i, std::size_t end,
                                               char* p) const {
  while (i < end) {
    if (ascii_as_is) {
      p = CopyAscii(text, i, end, p);
      if (i == end) break;
    }
    const std::uint16_t byte = byte_of[text[i]];
    if (byte != kNoByte) {
      *p++ = static_cast<char>(byte);
      ++i;
      continue;
    }
    for (char16_t unit : Nearest(NextCodePoint(text, i))) {
      if (byte_of[unit] != kNoByte) *p++ = static_cast<char>(byte_of[unit]);
    }
  }
  return p;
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
    mended.append(Nearest(c));
  }
  return copying ? TextView(mended) : text;
}

// Feeds the converter a piece at a time: ICU rejects spans of a gigabyte or more.
void CodePageEncoder::Impl::AppendConverted(TextView text, std::string& out) {
  ucnv_resetFromUnicode(converter.get());
  const char16_t* source = text.data();
  const char16_t* const source_end = text.data() + text.size();
  for (;;) {
    const auto left = static_cast<std::size_t>(source_end - source);
    const char16_t* const piece_end = source + std::min(left, kPieceUnits);
    const bool last = piece_end == source_end;
    char* target = scratch.data();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_fromUnicode(converter.get(), &target, scratch.data() + scratch.size(), &source, piece_end,
                     nullptr, last, &status);
    out.append(scratch.data(), static_cast<std::size_t>(target - scratch.data()));
    if (status == U_BUFFER_OVERFLOW_ERROR) continue;  // the converter holds bytes back
    if (U_FAILURE(status) || (last && source == source_end)) break;
  }
}

char* EncodeUtf8(TextView text, char* out) {
  std::size_t i = 0;
  return EncodeUtf8(text, i, text.size(), out);
}

CodePageEncoder::CodePageEncoder(const CodePage& code_page)
    : impl_(std::make_unique<Impl>(code_page)),
      // In UTF-8 only a surrogate can be lost.
      plain_below_(impl_->utf8 ? 0xD800 : (impl_->ascii_encodable ? 0x80 : 0)) {}
CodePageEncoder::~CodePageEncoder() = default;
CodePageEncoder::CodePageEncoder(CodePageEncoder&&) noexcept = default;
CodePageEncoder& CodePageEncoder::operator=(CodePageEncoder&&) noexcept = default;

std::size_t CodePageEncoder::DirectBytesPerUnit() const noexcept {
  if (impl_->utf8) return 3;
  return impl_->ascii_as_is ? kMaxBytesPerUnit : 0;
}

char* CodePageEncoder::EncodeInto(TextView text, char* out) const {
  std::size_t i = 0;
  return impl_->utf8 ? EncodeUtf8(text, i, text.size(), out)
                     : impl_->EncodeSingleBytes(text, i, text.size(), out);
}

std::size_t CodePageEncoder::WrittenUnitsOfAny(TextView text) const {
  if (impl_->utf8) return text.size();
  std::size_t units = text.size();
  impl_->ForEachMissing(text, [&](std::size_t taken, const Text& written) {
    units = units - taken + written.size();
  });
  return units;
}

CodePageEncoder::Changes CodePageEncoder::ChangedOfAny(TextView text) const {
  Changes changes;
  if (impl_->utf8) {
    std::size_t i = 0;
    while (i < text.size()) changes.unheld += IsSurrogate(NextCodePoint(text, i)) ? 1 : 0;
    return changes;
  }
  impl_->ForEachMissing(text, [&](std::size_t, const Text& written) {
    ++(written == u"?" ? changes.unheld : changes.nearest);
  });
  return changes;
}

void CodePageEncoder::Append(TextView text, std::string& out) {
  Impl& impl = *impl_;
  if (!impl.utf8 && impl.byte_of.empty()) {
    if (!text.empty()) impl.AppendConverted(impl.Mend(text), out);
    return;
  }
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t end = std::min(text.size(), i + kPieceUnits);
    char* const begin = impl.scratch.data();
    const char* const stop =
        impl.utf8 ? EncodeUtf8(text, i, end, begin) : impl.EncodeSingleBytes(text, i, end, begin);
    out.append(begin, static_cast<std::size_t>(stop - begin));
  }
}

}  // namespace tavrin
