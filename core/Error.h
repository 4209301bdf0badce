#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

namespace tavrin {

// The file a message names: where its decoded name stands in the message, and the name's own
// bytes, which a front end that prints bytes shows in its place, as the user typed it.
struct NamedFile {
  std::size_t at = 0;
  std::size_t size = 0;
  std::string bytes;
};

// A failure that carries the message the user is shown, in UTF-16 as all the program's text
// (text/Text.h names it Text; the errors sit below text/, so they spell it out).
class Error : public std::runtime_error {
 public:
  explicit Error(std::u16string message, std::optional<NamedFile> file = std::nullopt);

  const std::u16string& message() const noexcept { return message_; }
  const std::optional<NamedFile>& file() const noexcept { return file_; }

 private:
  std::u16string message_;
  std::optional<NamedFile> file_;
};

// A value that its conversion to ADIF does not take, such as the time "24:00". The conversions
// know the value alone; the loop over the QSOs makes it the ConversionError of its QSO.
class ValueError : public Error {
 public:
  using Error::Error;
};

// A QSO that cannot be converted, with the message of its value that failed. `row` is the QSO's
// number in its source, from 1 (the table's row), and `line` its log line, 0 where the source
// knows none.
class ConversionError : public Error {
 public:
  ConversionError(std::u16string message, int row, int line);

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

// "List index out of bounds (0)": a log in which no line gives a field. Content() says, in
// plain words, what the log holds instead: "has no lines", "holds blank lines only", "holds
// NUL bytes only" or, where its one line with text ends cut short, "holds only a line cut
// short".
class NoQsoLinesError : public Error {
 public:
  enum class Holds { kNoLines, kBlankLines, kNulsOnly, kCutShortOnly };
  explicit NoQsoLinesError(Holds holds = Holds::kNoLines);

  Holds holds() const noexcept { return holds_; }
  std::u16string Content() const;

 private:
  Holds holds_;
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
