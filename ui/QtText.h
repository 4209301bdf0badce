#pragma once

#include <QString>
#include <filesystem>
#include <string_view>

#include "text/Text.h"

namespace tavrin::ui {

// Both sides are UTF-16, so these only copy code units.
inline QString ToQString(TextView text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

inline Text ToText(const QString& text) {
  return Text(reinterpret_cast<const char16_t*>(text.utf16()),
              static_cast<std::size_t>(text.size()));
}

// File names are bytes, which need not be UTF-8. In a QString each byte that is not part of a
// UTF-8 character stands as the lone surrogate U+DC80 + byte, so that any name goes through
// the window and back unchanged; Qt itself would turn such bytes into U+FFFD.
QString FromPath(const std::filesystem::path& file);
std::filesystem::path ToPath(const QString& file_name);

// A file's name as the converter prints it to a terminal: its bytes in the locale's code page.
QString ShownName(std::string_view bytes);

}  // namespace tavrin::ui
