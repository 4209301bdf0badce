#pragma once

#include <cstddef>
#include <vector>

#include "text/Text.h"

namespace tavrin {

// The columns of a QSO line's fields. WSJT-X joins a line's fields with commas and escapes
// none, so a comma typed into a comment, name or power adds a field. A line of more fields than
// its layout loses nothing: NAME is the field before those that WSJT-X writes after it (found at
// the line's end: a propagation mode and the satellite's fields, or nothing), else the last
// field, and COMMENT is every field between TX_PWR and NAME, commas included. A line in one of
// WSJT-X's layouts, or of fewer fields, keeps its fields as they are.
class FieldsToColumns {
 public:
  FieldsToColumns();

  // The columns of `fields`, the fields of `line`, as views into `line`. They stay valid until
  // the next call and while `line` lives.
  const std::vector<TextView>& Columns(TextView line, const std::vector<TextView>& fields);

  // Whether the last line had more fields than its layout, and which became COMMENT (from 0).
  bool joined() const noexcept { return joined_; }
  std::size_t first_joined() const noexcept { return first_joined_; }
  std::size_t last_joined() const noexcept { return last_joined_; }

 private:
  std::vector<TextView> columns_;
  bool joined_ = false;
  std::size_t first_joined_ = 0;
  std::size_t last_joined_ = 0;
};

}  // namespace tavrin
