#pragma once

// The program's messages as the tests expect them, each written here once: a test names the
// message it expects instead of typing its words again. UTF-8, as what() and the programs'
// output give them; the overloads that take a TextView give UTF-16, as Error::message() does.

#include <filesystem>
#include <string>
#include <string_view>

#include "text/Text.h"

namespace tavrin::test {

inline const std::string kNothingToConvert = "Nothing to convert";
inline const std::string kNoQsoLines = "List index out of bounds (0)";
inline const std::string kStreamWriteError = "Stream write error";
inline const std::string kInvalidDate = "Invalid argument to date encode";
inline const std::string kNoMapping =
    "No mapping for the Unicode character exists in the target multi-byte code page";

namespace messages_detail {
inline constexpr std::string_view kNotAnIntegerEnd = "' is not a valid integer value";
inline constexpr std::string_view kNotATimeEnd = "' is not a valid time";

inline std::string Quoted(std::string_view value, std::string_view end) {
  return "'" + std::string(value) + std::string(end);
}
inline Text Quoted(TextView value, std::string_view end) {
  return u"'" + Text(value) + Utf8ToUtf16(end);
}

// `<what> "<file>". <reason>`, the file as the program names it: absolute and normalised.
inline std::string NamingFile(std::string_view what, const std::filesystem::path& file,
                              std::string_view reason) {
  return std::string(what) + " \"" + file.string() + "\". " + std::string(reason);
}
}  // namespace messages_detail

// "'<piece>' is not a valid integer value": the piece of a date that is no integer.
inline std::string NotAnInteger(std::string_view piece) {
  return messages_detail::Quoted(piece, messages_detail::kNotAnIntegerEnd);
}
inline Text NotAnInteger(TextView piece) {
  return messages_detail::Quoted(piece, messages_detail::kNotAnIntegerEnd);
}

// "'<time>' is not a valid time".
inline std::string NotATime(std::string_view time) {
  return messages_detail::Quoted(time, messages_detail::kNotATimeEnd);
}
inline Text NotATime(TextView time) {
  return messages_detail::Quoted(time, messages_detail::kNotATimeEnd);
}

// `Cannot open file "<file>". <reason>`: a log that cannot be read.
inline std::string CannotOpen(const std::filesystem::path& file, std::string_view reason) {
  return messages_detail::NamingFile("Cannot open file", file, reason);
}

// `Cannot create file "<file>". <reason>`: an output that cannot be written.
inline std::string CannotCreate(const std::filesystem::path& file, std::string_view reason) {
  return messages_detail::NamingFile("Cannot create file", file, reason);
}

// "Unable to write to <file>": a Progs.ini that cannot be written.
inline std::string UnableToWrite(const std::filesystem::path& file) {
  return "Unable to write to " + file.string();
}

}  // namespace tavrin::test
