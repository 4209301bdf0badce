/*
 * Turns a code page name, or the codeset of the user's locale, into a checked CodePage that
 * converts bytes to UTF-16 and back. Construction settles once whether the name means UTF-8, and
 * Decode branches on that flag. Other names are kept as text, and Decode opens an ICU converter on
 * each call, so no converter state carries over between calls.
 */
#include "CodePage.h"

#include <langinfo.h>
#include <locale.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include "CodePageEncoder.h"
#include "Error.h"

namespace tavrin {
namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter OpenConverter(std::string_view name) {
  UErrorCode status = U_ZERO_ERROR;
  // ICU needs a NUL-terminated name, which a string_view does not promise, hence the temporary
  // string.
  Converter converter(ucnv_open(std::string(name).c_str(), &status));
  if (U_FAILURE(status) || !converter) {
    throw Error(Ascii("Unknown code page ") + Utf8ToUtf16(name));
  }
  return converter;
}

bool NamesUtf8(std::string_view name) {
  UErrorCode status = U_ZERO_ERROR;
  const char* canonical = ucnv_getCanonicalName(std::string(name).c_str(), "", &status);
  if (U_FAILURE(status) || canonical == nullptr) {
    Converter converter = OpenConverter(name);
    status = U_ZERO_ERROR;
    canonical = ucnv_getName(converter.get(), &status);
  }
  // Comparing ICU's canonical name lets aliases such as "utf8" count as UTF-8 too.
  return std::string_view(canonical) == "UTF-8";
}

}  // namespace

CodePage::CodePage(std::string_view name) : name_(name), utf8_(false) {
  OpenConverter(name);  // Reject unknown names here rather than at first use.
  utf8_ = NamesUtf8(name);
}

CodePage CodePage::FromCodeset(std::string_view codeset) {
  // The C locale's ASCII is a subset of UTF-8; treating it as UTF-8 keeps non-ASCII text.
  if (codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII" ||
      codeset == "US-ASCII") {
    return CodePage("utf-8");
  }
  return CodePage(codeset);
}

CodePage CodePage::System() {
  // An empty locale name makes newlocale consult LC_ALL, LC_CTYPE and LANG in that order.
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) {
    return CodePage("utf-8");
  }
  // Copied into a string because freelocale may invalidate the returned pointer.
  std::string codeset = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  try {
    // The C library can name a codeset that ICU does not know; the constructor then throws and
    // UTF-8 is used.
    return FromCodeset(codeset);
  } catch (const Error&) {
    return CodePage("utf-8");
  }
}

Text CodePage::Decode(std::string_view bytes) const {
  if (bytes.empty()) return {};
  if (utf8_) return Utf8ToUtf16(bytes);
  Converter converter = OpenConverter(name_);
  Text out(bytes.size() * 2 + 16, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  const auto length = ucnv_toUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()),
                                    bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    // On overflow ICU still returns the full length needed, so the second call, which converts
    // from the start, fits exactly.
    out.resize(static_cast<size_t>(length));
    status = U_ZERO_ERROR;
    ucnv_toUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                  static_cast<int32_t>(bytes.size()), &status);
  }
  out.resize(static_cast<size_t>(length));
  return out;
}

std::string CodePage::Encode(TextView text) const {
  std::string out;
  // Characters the code page lacks become their base letters or "?", so "é" may come out as "e".
  CodePageEncoder(*this).Append(text, out);
  return out;
}

}  // namespace tavrin
