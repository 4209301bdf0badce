#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

#include "text/Text.h"

namespace tavrin {

// The file a message names: where its decoded name stands in the message, and the name's own
// bytes, which a front end that prints bytes shows in its place, as the user typed it.
struct NamedFile {
  std::size_t at = 0;
  std::size_t size = 0;
  std::string bytes;
};

// A failure that carries the message the user is shown.
class Error : public std::runtime_error {
 public:
  explicit Error(Text message, std::optional<NamedFile> file = std::nullopt);

  const Text& message() const noexcept { return message_; }
  const std::optional<NamedFile>& file() const noexcept { return file_; }

 private:
  Text message_;
  std::optional<NamedFile> file_;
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

// "List index out of bounds (0)": a log in which no line gives a field.
class NoQsoLinesError : public Error {
 public:
  NoQsoLinesError();
};

// "Stream write error": a write that fails or stores nothing. The command line names the file
// and adds the reason; the window shows the message alone.
class WriteError : public Error {
 public:
  // `error_number` is the system's errno, 0 where it gave none; `stage` says what had been done
  // when the failure came, where that matters to the user (empty: nothing of it stands).
  explicit WriteError(int error_number = 0, std::string stage = {});

  int error_number() const noexcept { return error_number_; }
  const std::string& stage() const noexcept { return stage_; }

 private:
  int error_number_;
  std::string stage_;
};

// A write that stores nothing, or that fails with `error_number`.
WriteError StreamWriteError(int error_number = 0);

}  // namespace tavrin
