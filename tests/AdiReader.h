#pragma once

// The ADI reader of support/AdiReader.h under its older name, for the tests not yet moved to
// it: a text the reader cannot take gives no records.

#include <vector>

#include "support/AdiReader.h"

namespace tavrin::testing_adi {

using AdiRecord = test::AdiRecord;

inline std::vector<AdiRecord> ReadAdi(TextView text) {
  return test::ReadAdi(text).value_or(std::vector<AdiRecord>{});
}

}  // namespace tavrin::testing_adi
