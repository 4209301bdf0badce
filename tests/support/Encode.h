#pragma once

#include <string>

#include "text/CodePage.h"
#include "text/CodePageEncoder.h"
#include "text/Text.h"

namespace tavrin::test {

// `text` encoded in `code_page` as the writer encodes it, without a byte-order mark.
inline std::string Encode(const CodePage& code_page, TextView text) {
  std::string out;
  CodePageEncoder(code_page).Append(text, out);
  return out;
}

}  // namespace tavrin::test
