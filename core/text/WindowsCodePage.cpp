/*
 * Cuts a locale name into language, territory and modifier, then tries three rules in order. The
 * rules for languages with two scripts and for traditional Chinese come first, and the table of
 * one page per language answers what they leave. Matching is exact, case included.
 */
#include "text/WindowsCodePage.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tavrin {
namespace {

struct Language {
  std::string_view code;
  std::string_view code_page;
};

// Languages whose script decides: Latin where the locale says so ("@latin"), else Cyrillic.
constexpr std::array<std::string_view, 3> kLatinOrCyrillic = {"sr", "az", "uz"};

// The size must equal the number of rows: spare entries would have an empty code, which an empty
// locale name would match.
constexpr std::array<Language, 38> kLanguages = {{
    {"ru", "windows-1251"}, {"uk", "windows-1251"}, {"be", "windows-1251"}, {"bg", "windows-1251"},
    {"mk", "windows-1251"}, {"kk", "windows-1251"}, {"ky", "windows-1251"}, {"tt", "windows-1251"},
    {"mn", "windows-1251"}, {"tg", "windows-1251"}, {"pl", "windows-1250"}, {"cs", "windows-1250"},
    {"sk", "windows-1250"}, {"hu", "windows-1250"}, {"sl", "windows-1250"}, {"hr", "windows-1250"},
    {"bs", "windows-1250"}, {"ro", "windows-1250"}, {"sq", "windows-1250"}, {"el", "windows-1253"},
    {"tr", "windows-1254"}, {"he", "windows-1255"}, {"iw", "windows-1255"}, {"yi", "windows-1255"},
    {"ar", "windows-1256"}, {"fa", "windows-1256"}, {"ur", "windows-1256"}, {"lt", "windows-1257"},
    {"lv", "windows-1257"}, {"et", "windows-1257"}, {"vi", "windows-1258"}, {"th", "windows-874"},
    {"ja", "windows-932"},  {"ko", "windows-949"},  {"zh", "windows-936"},  {"ps", "windows-1256"},
    {"ug", "windows-1256"}, {"sd", "windows-1256"},
}};

// Chinese as written in these territories is traditional Chinese.
constexpr std::array<std::string_view, 3> kTraditionalChinese = {"TW", "HK", "MO"};

}  // namespace

std::string WindowsAnsiCodePage(std::string_view locale_name) {
  // language[_TERRITORY][.codeset][@modifier]
  const std::size_t at = locale_name.find('@');
  const std::string_view modifier =
      at == std::string_view::npos ? std::string_view() : locale_name.substr(at + 1);
  // npos is the largest size_t, so min picks whichever of '.' and '@' comes first, or the whole
  // name without either: "ru_RU.UTF-8" gives "ru_RU".
  const std::string_view base = locale_name.substr(0, std::min(at, locale_name.find('.')));
  const std::size_t underscore = base.find('_');
  const std::string_view language = base.substr(0, underscore);
  const std::string_view territory =
      underscore == std::string_view::npos ? std::string_view() : base.substr(underscore + 1);

  // These codes have no row in kLanguages; without this loop they would end at windows-1252.
  for (const std::string_view code : kLatinOrCyrillic) {
    if (language != code) continue;
    if (modifier == "latin") return code == "sr" ? "windows-1250" : "windows-1254";
    return "windows-1251";
  }
  // Must run before the table, whose "zh" row is windows-936: "zh_TW" returns windows-950 here,
  // while "zh_CN" falls through to that row.
  if (language == "zh") {
    for (const std::string_view place : kTraditionalChinese) {
      if (territory == place) return "windows-950";
    }
  }
  for (const Language& entry : kLanguages) {
    if (entry.code == language) return std::string(entry.code_page);
  }
  return "windows-1252";
}

}  // namespace tavrin
