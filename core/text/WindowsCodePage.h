#pragma once

#include <string>
#include <string_view>

namespace tavrin {

// The Windows ANSI code page that Windows gives the language of a locale, named as ICU names it
// ("windows-1251"), for a locale name as the environment gives it ("ru_RU.UTF-8",
// "sr_RS@latin", "zh_TW", "C"). Where the language gives none, the C and POSIX locales
// included, it is "windows-1252". WSJT-X on Windows wrote its log in this code page before it
// wrote UTF-8.
std::string WindowsAnsiCodePage(std::string_view locale_name);

}  // namespace tavrin
