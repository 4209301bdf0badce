#pragma once

#include <string>
#include <string_view>

#include "text/Text.h"

namespace tavrin {

// The four values of the user's regional settings that the field conversions read. Whoever
// converts reads them and passes them on, so that a conversion uses one set of settings from its
// first QSO to its last and no state of the process ties the window, the converter and the
// tests together.
struct LocaleSettings {
  char16_t decimal_separator = u'.';
  char16_t time_separator = u':';
  Text am = u"am";
  Text pm = u"pm";

  // The settings of the user's locale as the environment names it (LC_ALL, LC_NUMERIC,
  // LC_TIME, LANG), read without touching the process locale; defaults where it gives none.
  static LocaleSettings FromEnvironment();

  bool operator==(const LocaleSettings&) const = default;
};

// The literal text between the hour and the minute directives of a strftime time format
// (T_FMT), after expanding %T, %R and %r (the latter into `ampm_format`, T_FMT_AMPM).
// Empty when the format has no hour directive followed directly by a minute directive.
std::string TimeSeparatorOfFormat(std::string_view format, std::string_view ampm_format);

}  // namespace tavrin
