#pragma once

#include <vector>

#include "text/Text.h"

namespace tavrin {

// Splits log lines into fields. Only commas separate fields: a field runs from its first
// non-blank code unit to the next comma, its trailing blanks dropped. WSJT-X writes what the
// operator typed and quotes nothing, so a double quote is a character like any other. A blank
// is any code unit from U+0001 to U+0020; passing over a blank or a comma also passes over a
// low surrogate and the non-spacing marks that directly follow it.
//
// One splitter reused for many lines allocates nothing once it has seen the most fields; a
// line in one of WSJT-X's layouts never needs more room than the splitter starts with.
class LogLineSplitter {
 public:
  LogLineSplitter();

  // The fields of `line`, as views into `line`. They stay valid until the next call and while
  // `line` lives.
  const std::vector<TextView>& Split(TextView line);

  // The union of the bits of every unit of the line split last (UnitsUnion), found as its
  // commas were looked for.
  char16_t UnitsUnion() const { return units_union_; }

 private:
  std::vector<TextView> fields_;
  char16_t units_union_ = 0;
};

}  // namespace tavrin
