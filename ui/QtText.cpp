#include "QtText.h"

#include <string>

#include "text/CodePage.h"

namespace tavrin::ui {
namespace {

constexpr char16_t kEscapedByte = 0xDC00;  // + the byte, from 0x80 up

// The length of the well-formed UTF-8 character at bytes[pos], or 0.
std::size_t Utf8Length(std::string_view bytes, std::size_t pos, char32_t& code_point) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[pos + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  }
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || pos + length > bytes.size()) return 0;
  // The second byte's range, which rules out overlong forms, surrogates and code points past
  // U+10FFFF.
  const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (byte(1) < low || byte(1) > high) return 0;
  code_point = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i > 1 && (byte(i) & 0xC0) != 0x80) return 0;
    code_point = code_point << 6 | (byte(i) & 0x3F);
  }
  return length;
}

void AppendUtf8(char32_t code_point, std::string& out) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | code_point >> 6);
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | code_point >> 12);
    out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code_point >> 18);
    out += static_cast<char>(0x80 | (code_point >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

}  // namespace

QString FromPath(const std::filesystem::path& file) {
  const std::string& bytes = file.native();
  QString name;
  name.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::size_t pos = 0; pos < bytes.size();) {
    char32_t code_point = 0;
    const std::size_t length = Utf8Length(bytes, pos, code_point);
    if (length == 0) {
      name += QChar(static_cast<char16_t>(kEscapedByte + static_cast<unsigned char>(bytes[pos])));
      ++pos;
      continue;
    }
    const char32_t units[] = {code_point};
    name += QString::fromUcs4(units, 1);
    pos += length;
  }
  return name;
}

std::filesystem::path ToPath(const QString& fileName) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(fileName.size()));
  for (qsizetype i = 0; i < fileName.size(); ++i) {
    const char16_t unit = fileName[i].unicode();
    if (unit >= kEscapedByte + 0x80 && unit <= kEscapedByte + 0xFF) {
      bytes += static_cast<char>(unit - kEscapedByte);
    } else if (QChar::isHighSurrogate(unit) && i + 1 < fileName.size() &&
               fileName[i + 1].isLowSurrogate()) {
      AppendUtf8(QChar::surrogateToUcs4(unit, fileName[i + 1].unicode()), bytes);
      ++i;
    } else {
      AppendUtf8(QChar::isSurrogate(unit) ? U'\uFFFD' : char32_t{unit}, bytes);
    }
  }
  return std::filesystem::path(std::move(bytes));
}

QString ShownName(std::string_view bytes) { return ToQString(CodePage::System().Decode(bytes)); }

}  // namespace tavrin::ui
