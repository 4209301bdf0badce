#pragma once

#include <vector>

#include "text/Text.h"

namespace tavrin {

// Splits log lines into fields. Only commas separate fields; an unquoted field runs from its
// first non-blank code unit to the next comma, its trailing blanks dropped. A field that
// starts with a quote runs to the closing quote, doubled quotes standing for one. A blank is
// any code unit from U+0001 to U+0020; passing over a blank or a comma also passes over a low
// surrogate and the non-spacing marks that directly follow it.
//
// One splitter reused for many lines allocates nothing once it has seen the longest line.
class LogLineSplitter {
 public:
  // The fields of `line`, as views into `line` or into the splitter (quoted fields with
  // doubled quotes). They stay valid until the next call and while `line` lives.
  const std::vector<TextView>& Split(TextView line);

 private:
  TextView QuotedField(TextView line, std::size_t& pos);
  static TextView UnquotedField(TextView line, std::size_t& pos);

  std::vector<TextView> fields_;
  Text collapsed_;  // quoted fields with their doubled quotes made single
};

}  // namespace tavrin
