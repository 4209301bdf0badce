#include "text/CodePage.h"

#include <langinfo.h>
#include <locale.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <algorithm>

#include "Error.h"
#include "text/LocaleName.h"
#include "text/TextDecoder.h"
#include "text/WindowsCodePage.h"

namespace tavrin {
namespace {

// ICU's streaming calls reject spans of a gigabyte or more, so huge texts go in slices.
constexpr std::size_t kSlice = std::size_t{1} << 20;

Converter OpenNamedConverter(std::string_view name) {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open(std::string(name).c_str(), &status));
  if (U_FAILURE(status) || !converter) {
    throw Error(Ascii("Unknown code page ") + Utf8ToUtf16(name));
  }
  return converter;
}

bool IsUtf8Converter(UConverter* converter) {
  UErrorCode status = U_ZERO_ERROR;
  const char* name = ucnv_getName(converter, &status);
  return U_SUCCESS(status) && name != nullptr && std::string_view(name) == "UTF-8";
}

// The codeset part of a locale name such as "de_DE.ISO-8859-15@euro", or "" when it has none.
std::string_view CodesetOfLocaleName(std::string_view name) {
  const auto dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  name.remove_prefix(dot + 1);
  return name.substr(0, name.find('@'));
}

}  // namespace

void ConverterCloser::operator()(UConverter* converter) const noexcept { ucnv_close(converter); }

CodePage::CodePage(std::string_view name) : name_(name), utf8_(false) {
  utf8_ = IsUtf8Converter(OpenNamedConverter(name).get());  // also rejects unknown names now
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
  std::string codeset;
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale != static_cast<locale_t>(nullptr)) {
    codeset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
  } else {
    // That locale is not installed: its name still says the codeset.
    codeset = CodesetOfLocaleName(LocaleNameFor("LC_CTYPE"));
  }
  CodePage code_page("utf-8");
  try {
    code_page = FromCodeset(codeset);
  } catch (const Error&) {
  }
  if (code_page.IsUtf8()) code_page.legacy_ = WindowsAnsiCodePage(LocaleNameFor("LC_CTYPE"));
  return code_page;
}

Converter CodePage::OpenConverter() const { return OpenNamedConverter(name_); }

bool CodePage::WritesAdifTags() const {
  if (utf8_) return true;
  const Converter converter = OpenConverter();
  switch (ucnv_getType(converter.get())) {
    case UCNV_UTF7:
    case UCNV_IMAP_MAILBOX:
    case UCNV_BOCU1:
    case UCNV_SCSU:
    case UCNV_ISO_2022:
    case UCNV_HZ:
    case UCNV_ISCII:
      return false;  // a shift between characters can change what ASCII bytes mean
    default:
      break;
  }
  // Every character a tag, its length or a line end has, and the blank after a value.
  constexpr std::u16string_view kTags =
      u"<>:_ \r\n0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string bytes(kTags.size() * 4, '\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t written =
      ucnv_fromUChars(converter.get(), bytes.data(), static_cast<int32_t>(bytes.size()),
                      kTags.data(), static_cast<int32_t>(kTags.size()), &status);
  if (U_FAILURE(status) || static_cast<std::size_t>(written) != kTags.size()) return false;
  return std::equal(kTags.begin(), kTags.end(), bytes.begin(), [](char16_t unit, char byte) {
    return unit == static_cast<unsigned char>(byte);
  });
}

Text CodePage::Decode(std::string_view bytes) const {
  if (bytes.empty()) return {};
  TextDecoder decoder(utf8_ ? TextDecoder::Kind::kUtf8 : TextDecoder::Kind::kCodePage, *this);
  Text out;
  out.reserve(bytes.size());  // one unit a byte is the rule
  while (!bytes.empty()) {
    const std::string_view slice = bytes.substr(0, kSlice);
    bytes.remove_prefix(decoder.Decode(slice, slice.size() == bytes.size(), out));
  }
  return out;
}

}  // namespace tavrin
