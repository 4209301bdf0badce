#pragma once

#include <string_view>

#include "text/Text.h"

namespace tavrin {

// One field of an ADIF record: its tag in lower case, as WSJT-X writes it ("call"), and its
// value. What the converter writes and what the ADIF reader reads are made of these.
struct AdifField {
  std::string_view tag;
  TextView value;

  bool operator==(const AdifField&) const = default;
};

}  // namespace tavrin
