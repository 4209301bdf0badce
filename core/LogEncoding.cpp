/*
 * Builds the decoding error and leaves throwing to the caller.
 */
#include "LogEncoding.h"

namespace tavrin {

Error NoMappingError() {
  return Error(
      Ascii("No mapping for the Unicode character exists in the target multi-byte "
            "code page"));
}

}  // namespace tavrin
