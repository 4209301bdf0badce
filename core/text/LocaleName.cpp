/*
 * Reads the environment afresh at each call.
 */
#include "text/LocaleName.h"

#include <cstdlib>

namespace tavrin {

std::string LocaleNameFor(const char* category_variable) {
  for (const char* variable : {"LC_ALL", category_variable, "LANG"}) {
    const char* value = std::getenv(variable);
    // Returning copies the value, which a later setenv could overwrite.
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace tavrin
