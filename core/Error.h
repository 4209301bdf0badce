#pragma once

#include <stdexcept>

#include "text/Text.h"

namespace tavrin {

// A failure that carries the message the user is shown.
class Error : public std::runtime_error {
 public:
  explicit Error(Text message);

  const Text& message() const noexcept { return message_; }

 private:
  Text message_;
};

// A field that cannot be converted to its ADIF form. `row` is the table row it came from and
// `line` the log line, each -1 or 0 while the failing conversion is not yet tied to one.
class ConversionError : public Error {
 public:
  explicit ConversionError(Text message, int row = -1, int line = 0);

  int row() const noexcept { return row_; }
  int line() const noexcept { return line_; }

 private:
  int row_;
  int line_;
};

// "Nothing to convert": no QSO holds text in the columns the writer reads. The window shows
// it as a warning rather than an error.
class NothingToConvertError : public Error {
 public:
  NothingToConvertError();
};

// A log in which no line gives a field.
Error NoQsoLinesError();

// A write that stores nothing.
Error StreamWriteError();

}  // namespace tavrin
