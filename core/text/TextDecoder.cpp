#include "text/TextDecoder.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <bit>

#include "Error.h"
#include "text/CodeUnit.h"
#include "text/Simd.h"

namespace tavrin {
namespace {

Error NoMappingError() {
  return Error(u"No mapping for the Unicode character exists in the target multi-byte code page");
}

bool IsLineBreak(char byte) { return byte == '\r' || byte == '\n'; }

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

// The first byte from `pos` on that ends a line (CR or LF), or the size. A lead or trail byte
// of UTF-8 and of the Windows code pages is never one of them.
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
    if (IsLineBreak(bytes[pos])) return pos;
    ++pos;
  }
#endif
  while (pos < bytes.size() && !IsLineBreak(bytes[pos])) ++pos;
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

// ICU replaces the bytes a code page does not map with a substitute; this notes where, in
// ICU's output, and lets ICU go on as it would.
void NoteUnmapped(const void* context, UConverterToUnicodeArgs* args, const char* bytes,
                  int32_t length, UConverterCallbackReason reason, UErrorCode* status) {
  auto* damage = static_cast<DamagedStarts*>(const_cast<void*>(context));
  if (reason <= UCNV_IRREGULAR && damage->recording && damage->icu_out != nullptr) {
    damage->starts.push_back(damage->base +
                             static_cast<std::uint64_t>(args->target - damage->icu_out));
  }
  UCNV_TO_U_CALLBACK_SUBSTITUTE(nullptr, args, bytes, length, reason, status);
}

}  // namespace

TextDecoder::TextDecoder(Kind kind, const CodePage& code_page) : kind_(kind) {
  if (kind_ == Kind::kUtf8Lines) {
    fallback_.name = code_page.IsUtf8() ? code_page.legacy() : code_page.name();
    if (!fallback_.name.empty()) {
      fallback_.decoder = std::make_unique<TextDecoder>(Kind::kCodePage, CodePage(fallback_.name));
      fallback_.decoder->damage_.recording = false;
    }
  }
  if (kind_ != Kind::kCodePage) return;
  converter_ = code_page.OpenConverter();
  if (IsSingleByte(converter_.get())) BuildByteTable();
  if (table_.in_use) return;
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setToUCallBack(converter_.get(), &NoteUnmapped, &damage_, nullptr, nullptr, &status);
}

TextDecoder::~TextDecoder() = default;

std::size_t TextDecoder::Decode(std::string_view bytes, bool last, Text& out) {
  progress_.seen += bytes.size();
  std::size_t used = bytes.size();
  const std::size_t entry = out.size();
  damage_.base = progress_.produced - entry;  // wraps around as unsigned numbers do, and back
  const std::size_t recorded = damage_.starts.size();
  switch (kind_) {
    case Kind::kUtf8:
      if (!last) used = WholeUtf8Sequences(bytes);
      AppendUtf8(bytes.substr(0, used), false, out);
      break;
    case Kind::kUtf16Le:
    case Kind::kUtf16Be:
      // A UTF-16 mark followed by one byte is no text; an odd last byte is dropped.
      if (last && progress_.seen == 1) throw NoMappingError();
      used -= used % 2;
      AppendUtf16(bytes.substr(0, used), out);
      if (last) used = bytes.size();
      break;
    case Kind::kUtf8Lines:
      used = AppendUtf8Lines(bytes, last, out);
      break;
    case Kind::kCodePage:
      if (table_.in_use) {
        AppendSingleBytes(bytes, out);
      } else {
        AppendIcu(bytes, last, out);
      }
      if (damage_.recording) KeepFirstOfEachLine(out, entry, recorded);
      break;
  }
  progress_.seen -= bytes.size() - used;
  progress_.produced += out.size() - entry;
  return used;
}

std::size_t TextDecoder::NulBytes() const {
  switch (kind_) {
    case Kind::kUtf16Le:
    case Kind::kUtf16Be:
      return 2;
    case Kind::kCodePage:
      break;
    default:
      return 1;
  }
  if (table_.in_use) return 1;
  // In these a zero byte can be half of a code unit.
  const UConverterType type = ucnv_getType(converter_.get());
  if (type == UCNV_SCSU || type == UCNV_BOCU1) return 0;
  return ucnv_getMinCharSize(converter_.get()) == 1 ? 1 : 0;
}

void TextDecoder::TakeDamagedStarts(std::vector<std::uint64_t>& starts) {
  starts.insert(starts.end(), damage_.starts.begin(), damage_.starts.end());
  damage_.starts.clear();
}

// Of the starts recorded from `first` on, all of them in out[from, out.size()), keeps the first
// of each line, so that a line of many replaced bytes costs one.
void TextDecoder::KeepFirstOfEachLine(const Text& out, std::size_t from, std::size_t first) {
  if (first == damage_.starts.size() && !damage_.line_damaged) return;
  std::size_t kept = first;
  std::size_t next = first;
  for (std::size_t pos = from; pos < out.size(); ++pos) {
    if (next < damage_.starts.size() && damage_.starts[next] == damage_.base + pos) {
      if (!damage_.line_damaged) damage_.starts[kept++] = damage_.starts[next];
      damage_.line_damaged = true;
      ++next;
    }
    if (out[pos] == u'\r' || out[pos] == u'\n') {
      damage_.line_damaged = false;
      if (next == damage_.starts.size()) break;
    }
  }
  damage_.starts.resize(kept);
}

// What ICU makes of each byte alone; in a single-byte code page that is what it makes of the
// byte anywhere.
void TextDecoder::BuildByteTable() {
  for (std::size_t byte = 0; byte < table_.unit_of.size(); ++byte) {
    const char source = static_cast<char>(byte);
    char16_t target[4] = {};
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetToUnicode(converter_.get());
    const int32_t units = ucnv_toUChars(converter_.get(), target, 4, &source, 1, &status);
    if (U_FAILURE(status) || units != 1) return;  // ICU keeps the code page then
    table_.unit_of[byte] = target[0];
  }
  table_.ascii_as_is = true;
  for (char16_t byte = 0; byte < 0x80; ++byte) {
    table_.ascii_as_is = table_.ascii_as_is && table_.unit_of[byte] == byte;
  }
  // The bytes it does not map, which ICU replaces: refused when ICU is asked to stop at them.
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setToUCallBack(converter_.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                      &status);
  for (std::size_t byte = 0; byte < table_.unit_of.size(); ++byte) {
    const char source = static_cast<char>(byte);
    char16_t target[4] = {};
    status = U_ZERO_ERROR;
    ucnv_resetToUnicode(converter_.get());
    ucnv_toUChars(converter_.get(), target, 4, &source, 1, &status);
    table_.unmapped[byte] = U_FAILURE(status);
    table_.any_unmapped = table_.any_unmapped || table_.unmapped[byte];
  }
  status = U_ZERO_ERROR;
  ucnv_setToUCallBack(converter_.get(), UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr,
                      &status);
  ucnv_resetToUnicode(converter_.get());
  table_.in_use = true;
}

// Decodes the whole lines at the start of `bytes`, all of them when `last`, with the breaks
// that end them, and returns the bytes it used; the rest of a line waits for its end, so that
// each line is read one way. A line decodes as UTF-8 where all of it is valid UTF-8, else by
// the fallback.
std::size_t TextDecoder::AppendUtf8Lines(std::string_view bytes, bool last, Text& out) {
  std::size_t whole = bytes.size();
  if (!last) {
    // The start of a long line was looked through with the slices before.
    const std::size_t after = bytes.substr(progress_.scanned).find_last_of("\r\n");
    if (after == std::string_view::npos) {
      progress_.scanned = bytes.size();
      return 0;
    }
    whole = progress_.scanned + after + 1;
  }
  progress_.scanned = 0;
  const std::string_view lines = bytes.substr(0, whole);
  const std::size_t before = out.size();
  if (AppendUtf8(lines, true, out)) return whole;  // nearly every log: all of it is UTF-8
  out.resize(before);
  std::size_t start = 0;
  while (start < lines.size()) {
    const std::size_t end = FindLineBreakByte(lines, start);
    const std::string_view line = lines.substr(start, end - start);
    const std::size_t line_start = out.size();
    if (!AppendUtf8(line, true, out)) {
      out.resize(line_start);
      damage_.starts.push_back(damage_.base + line_start);
      if (fallback_.decoder) {
        fallback_.decoder->AppendWhole(line, out);
      } else {
        AppendUtf8(line, false, out);
      }
    }
    if (end == lines.size()) break;
    out.push_back(static_cast<char16_t>(lines[end]));
    start = end + 1;
  }
  return whole;
}

// Decodes bytes that hold whole characters, with nothing kept from or for other calls.
void TextDecoder::AppendWhole(std::string_view bytes, Text& out) {
  if (table_.in_use) {
    AppendSingleBytes(bytes, out);
    return;
  }
  ucnv_resetToUnicode(converter_.get());
  AppendIcu(bytes, true, out);
}

void TextDecoder::AppendSingleBytes(std::string_view bytes, Text& out) {
  const std::size_t start = out.size();
  out.resize(start + bytes.size());
  char16_t* const target = out.data() + start;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    if (table_.ascii_as_is) pos += WidenAscii(bytes.substr(pos), target + pos);
    // A stretch that holds another byte, or the last bytes, through the table.
    const std::size_t stop = std::min(bytes.size(), pos + 16);
    for (; pos < stop; ++pos) target[pos] = table_.unit_of[static_cast<unsigned char>(bytes[pos])];
  }
  if (!table_.any_unmapped || !damage_.recording) return;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (table_.unmapped[static_cast<unsigned char>(bytes[i])]) {
      damage_.starts.push_back(damage_.base + start + i);
    }
  }
}

void TextDecoder::AppendUtf16(std::string_view bytes, Text& out) const {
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
void TextDecoder::AppendIcu(std::string_view bytes, bool last, Text& out) {
  const char* source = bytes.data();
  const char* const source_end = source + bytes.size();
  for (;;) {
    const std::size_t start = out.size();
    out.resize(start + bytes.size() + 64);
    char16_t* target = out.data() + start;
    UErrorCode status = U_ZERO_ERROR;
    damage_.icu_out = out.data();
    ucnv_toUnicode(converter_.get(), &target, out.data() + out.size(), &source, source_end, nullptr,
                   last, &status);
    damage_.icu_out = nullptr;
    out.resize(static_cast<std::size_t>(target - out.data()));
    if (status != U_BUFFER_OVERFLOW_ERROR) break;
  }
}

}  // namespace tavrin
