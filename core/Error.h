#pragma once

#include <stdexcept>

#include "Text.h"

namespace tavrin {

// A failure that carries the message the user is shown.
class Error : public std::runtime_error {
 public:
  explicit Error(Text message);

  const Text& message() const noexcept { return message_; }

 private:
  Text message_;
};

// A field that cannot be converted to its ADIF form. `row` is the table row it came from,
// or -1 while the failing conversion is not yet tied to a row.
class ConversionError : public Error {
 public:
  explicit ConversionError(Text message, int row = -1);

  int row() const noexcept { return row_; }

 private:
  int row_;
};

}  // namespace tavrin
