#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// The text of an ini file, read and edited the way the platform's profile functions do it:
// section lines "[name]" and key lines "key=value"; section and key names match without
// regard to ASCII case; names and values are trimmed of blanks and tabs, and a value wrapped
// in a pair of matching quotes loses them. An edit touches one line at most (or appends), so
// every other byte of the file stays as it was. Text is UTF-8; a leading UTF-8 mark is kept.
class IniDocument {
 public:
  explicit IniDocument(std::string bytes = {});

  // The value of the first `key` in the first section named `section`; nothing when either
  // is missing. A key written without a value gives an empty text.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;

  // Updates the key where it stands, or adds it after the last non-blank line of its section,
  // or adds the section with the key at the end of the file.
  void SetValue(std::string_view section, std::string_view key, std::string_view value);

  const std::string& Bytes() const noexcept { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace tavrin
