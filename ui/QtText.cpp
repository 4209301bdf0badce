/*
 * Turns file names into QStrings and back without losing bytes that are not UTF-8, and decodes
 * names for display. FromPath and ToPath are inverses for any path because both use the same
 * escape, built on kEscapedByte. ShownName goes through the system code page instead, so its
 * result is for reading, not for finding the file again.
 */
#include "QtText.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <string>

#include "text/CodePage.h"

namespace tavrin::ui {
namespace {

constexpr char16_t kEscapedByte = 0xDC00;  // + the byte, from 0x80 up

// Appends a code point as UTF-8.
void AppendUtf8(char32_t code_point, std::string& out) {
  char bytes[U8_MAX_LENGTH];
  std::int32_t length = 0;
  U8_APPEND_UNSAFE(bytes, length, static_cast<UChar32>(code_point));
  out.append(bytes, static_cast<std::size_t>(length));
}

}  // namespace

QString FromPath(const std::filesystem::path& file) {
  const std::string& bytes = file.native();
  QString name;
  name.reserve(static_cast<qsizetype>(bytes.size()));
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto length = static_cast<std::int32_t>(bytes.size());
  for (std::int32_t pos = 0; pos < length;) {
    const std::int32_t start = pos;
    UChar32 code_point = 0;
    U8_NEXT(data, pos, length, code_point);
    if (code_point < 0) {
      // A byte of no well-formed character stands for itself; the next one starts afresh.
      name += QChar(static_cast<char16_t>(kEscapedByte + data[start]));
      // U8_NEXT may have stepped over several bytes of a broken sequence; going back gives each
      // its own escape. E2 82 41 becomes U+DCE2, U+DC82, "A".
      pos = start + 1;
      continue;
    }
    const auto unit = static_cast<char32_t>(code_point);
    name += QString::fromUcs4(&unit, 1);
  }
  return name;
}

std::filesystem::path ToPath(const QString& file_name) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(file_name.size()));
  for (qsizetype i = 0; i < file_name.size(); ++i) {
    const char16_t unit = file_name[i].unicode();
    // The second half of a real pair can lie in this range too, but it never gets here: U+1F480 is
    // D83D DC80, and the pair branch takes both units at D83D.
    if (unit >= kEscapedByte + 0x80 && unit <= kEscapedByte + 0xFF) {
      bytes += static_cast<char>(unit - kEscapedByte);
    } else if (QChar::isHighSurrogate(unit) && i + 1 < file_name.size() &&
               file_name[i + 1].isLowSurrogate()) {
      AppendUtf8(QChar::surrogateToUcs4(unit, file_name[i + 1].unicode()), bytes);
      ++i;
    } else {
      // A lone surrogate outside the escape range has no UTF-8 form, so it becomes U+FFFD and does
      // not survive the way back.
      AppendUtf8(QChar::isSurrogate(unit) ? U'\uFFFD' : char32_t{unit}, bytes);
    }
  }
  return std::filesystem::path(std::move(bytes));
}

QString ShownName(std::string_view bytes) { return ToQString(CodePage::System().Decode(bytes)); }

}  // namespace tavrin::ui
