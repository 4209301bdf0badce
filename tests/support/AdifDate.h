#pragma once

// A log date converted as the writer converts it, given back as a text for comparisons.

#include "convert/DateToAdif.h"
#include "text/Text.h"

namespace tavrin::test {

// DateToAdif's eight digits as a text. Throws its ValueError.
inline Text AdifDateOf(TextView date) {
  AdifDate out;
  DateToAdif(date, out);
  return Text(out.data(), out.size());
}

}  // namespace tavrin::test
