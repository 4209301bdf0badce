/*
 * Takes the decimal separator, time separator and AM/PM texts from the locales the environment
 * names. FromEnvironment opens a temporary locale object for each category, reads its strings and
 * decodes them with that same object, because the two categories may use different encodings. A
 * category whose locale cannot be opened leaves its settings at their defaults. The time separator
 * is not a locale item of its own, so it is cut out of the time format once shorthand conversions
 * are expanded.
 */
#include "convert/LocaleSettings.h"

#include <langinfo.h>
#include <locale.h>

#include <optional>

#include "Error.h"
#include "text/CodePage.h"
#include "text/CodeUnit.h"
#include "text/LocaleName.h"

namespace tavrin {
namespace {

// The locale that the environment names for one category; the C locale where it names none.
std::string LocaleOf(const char* category_variable) {
  std::string name = LocaleNameFor(category_variable);
  return name.empty() ? "C" : name;
}

// A locale object for one category, with LC_CTYPE from the same locale so that CODESET names
// the encoding of that category's strings. Never installed as the process locale.
class CategoryLocale {
 public:
  // newlocale returns null when the named locale cannot be loaded, so valid() must be checked
  // before Info or Decode is called.
  CategoryLocale(int category_mask, const char* category_variable)
      : locale_(newlocale(category_mask | LC_CTYPE_MASK, LocaleOf(category_variable).c_str(),
                          static_cast<locale_t>(nullptr))) {}
  ~CategoryLocale() {
    if (valid()) freelocale(locale_);
  }
  // A copy would free the same locale object twice.
  CategoryLocale(const CategoryLocale&) = delete;
  CategoryLocale& operator=(const CategoryLocale&) = delete;

  bool valid() const { return locale_ != static_cast<locale_t>(nullptr); }
  // The view points into storage of the locale object and must not be used after this object is
  // destroyed.
  std::string_view Info(nl_item item) const { return nl_langinfo_l(item, locale_); }

  Text Decode(std::string_view bytes) const {
    try {
      return CodePage::FromCodeset(Info(CODESET)).Decode(bytes);
    } catch (const Error&) {  // A codeset ICU does not know: take the bytes as UTF-8.
      return Utf8ToUtf16(bytes);
    }
  }

  // A locale string that must be exactly one UTF-16 code unit to be used.
  std::optional<char16_t> SingleUnit(std::string_view bytes) const {
    // The count is in code units, not bytes: U+202F takes three bytes in UTF-8 but passes as one
    // unit. An empty string is refused as well.
    const Text text = Decode(bytes);
    if (text.size() != 1) return std::nullopt;
    return text[0];
  }

 private:
  locale_t locale_;
};

// One strftime conversion: '%', flags, width, an E or O modifier, the conversion character.
struct Directive {
  // A begin of npos means that no directive was found; end is one past the conversion character.
  std::size_t begin = std::string_view::npos;
  std::size_t end = std::string_view::npos;
  char conversion = '\0';
};

// "%%" comes back as a directive of its own with conversion '%', so the H in "%%H" is not mistaken
// for an hour.
Directive NextDirective(std::string_view format, std::size_t from) {
  const std::size_t percent = format.find('%', from);
  if (percent == std::string_view::npos) return {};
  std::size_t pos = percent + 1;
  while (pos < format.size() &&
         std::string_view("_-0^#").find(format[pos]) != std::string_view::npos)
    ++pos;
  while (pos < format.size() && IsAsciiDigit(format[pos])) ++pos;
  if (pos < format.size() && (format[pos] == 'E' || format[pos] == 'O')) ++pos;
  if (pos >= format.size()) return {};
  return {percent, pos + 1, format[pos]};
}

// Replacements are expanded in turn, as the AM/PM format may itself hold %T or %r. Below the top
// level %r becomes a fixed format without shorthand, which keeps a format that names itself from
// recursing forever.
std::string ExpandTimeFormat(std::string_view format, std::string_view ampm_format, int depth) {
  std::string expanded;
  std::size_t copied = 0;
  for (Directive directive = NextDirective(format, 0); directive.begin != std::string_view::npos;
       directive = NextDirective(format, directive.end)) {
    std::string_view replacement;
    switch (directive.conversion) {
      case 'T':
        replacement = "%H:%M:%S";
        break;
      case 'R':
        replacement = "%H:%M";
        break;
      case 'r':
        replacement = ampm_format.empty() || depth > 0 ? "%I:%M:%S %p" : ampm_format;
        break;
      default:
        // This continues the for loop with `copied` unchanged, so the directive is carried over
        // with the text around it by a later append.
        continue;
    }
    expanded.append(format.substr(copied, directive.begin - copied));
    expanded.append(ExpandTimeFormat(replacement, ampm_format, depth + 1));
    copied = directive.end;
  }
  expanded.append(format.substr(copied));
  return expanded;
}

bool IsHour(char conversion) {
  return conversion == 'H' || conversion == 'I' || conversion == 'k' || conversion == 'l';
}

}  // namespace

std::string TimeSeparatorOfFormat(std::string_view format, std::string_view ampm_format) {
  const std::string expanded = ExpandTimeFormat(format, ampm_format, 0);
  const std::string_view view = expanded;
  Directive hour = NextDirective(view, 0);
  while (hour.begin != std::string_view::npos && !IsHour(hour.conversion)) {
    hour = NextDirective(view, hour.end);
  }
  if (hour.begin == std::string_view::npos) return {};
  const Directive minute = NextDirective(view, hour.end);
  // The minutes must be the very next directive after the hour. "%T" expands to "%H:%M:%S" and
  // gives ":", while "%H%M" gives an empty string, which FromEnvironment turns into ':'.
  if (minute.begin == std::string_view::npos || minute.conversion != 'M') return {};
  return std::string(view.substr(hour.end, minute.begin - hour.end));
}

LocaleSettings LocaleSettings::FromEnvironment() {
  LocaleSettings settings;
  if (const CategoryLocale numeric(LC_NUMERIC_MASK, "LC_NUMERIC"); numeric.valid()) {
    settings.decimal_separator = numeric.SingleUnit(numeric.Info(RADIXCHAR)).value_or(u'.');
  }
  if (const CategoryLocale time(LC_TIME_MASK, "LC_TIME"); time.valid()) {
    // The separator is still in the encoding of the time locale, so the same object has to decode
    // it.
    const std::string separator = TimeSeparatorOfFormat(time.Info(T_FMT), time.Info(T_FMT_AMPM));
    settings.time_separator = time.SingleUnit(separator).value_or(u':');
    settings.am = time.Decode(time.Info(AM_STR));
    settings.pm = time.Decode(time.Info(PM_STR));
  }
  return settings;
}

}  // namespace tavrin
