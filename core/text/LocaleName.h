#pragma once

#include <string>

namespace tavrin {

// The locale that the environment names for one category (`category_variable`, such as
// "LC_CTYPE"), by the POSIX order of precedence: LC_ALL, then the category's variable, then
// LANG, the first that is set and not empty; "" when none is. The process locale is never
// consulted or changed.
std::string LocaleNameFor(const char* category_variable);

}  // namespace tavrin
