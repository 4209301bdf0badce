#include "text/Counted.h"

#include <string>

namespace tavrin {

Text Number(std::size_t count) { return Ascii(std::to_string(count)); }

TextView Plural(std::size_t count, TextView one, TextView many) { return count == 1 ? one : many; }

Text Counted(std::size_t count, TextView one, TextView many) {
  return Number(count) + u" " + Text(Plural(count, one, many));
}

}  // namespace tavrin
