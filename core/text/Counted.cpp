/*
 * Counted puts the digits before the noun that Plural picks; 0 takes `many`.
 */
#include "text/Counted.h"

namespace tavrin {

TextView Plural(std::size_t count, TextView one, TextView many) { return count == 1 ? one : many; }

Text Counted(std::size_t count, TextView one, TextView many) {
  return Number(count) + u" " + Text(Plural(count, one, many));
}

}  // namespace tavrin
