#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Error.h"
#include "text/Text.h"

namespace tavrin {

// What reads as words: Text, a view of it, a literal.
template <typename T>
concept Words = std::convertible_to<const T&, TextView>;

// A message of the converter's in pieces: its own words, and names, which are what the user
// gave it (files, and what was typed on the command line) and keep the bytes they came as. A
// terminal then shows a name as it showed it when it was typed, whatever the name's encoding
// and the locale's.
class Message {
 public:
  // Words, or a name's bytes.
  using Piece = std::variant<Text, std::string>;

  // Words, in whatever form, are a message of their own and add to one as they are.
  template <Words W>
  Message(const W& words) {  // NOLINT(google-explicit-constructor)
    AddWords(words);
  }
  template <Words W>
  Message& operator<<(const W& words) {
    return AddWords(words);
  }

  Message() = default;
  Message& operator<<(const Message& more);
  Message& Name(std::string_view bytes);

  // The message with a full stop where WithFullStop would put one, a name's bytes judged as
  // code units are: so a name that ends it gets one unless it ends in a full stop or below.
  Message WithFullStop() const;
  // The message with a full stop unless it ends with one.
  Message Sentence() const;

  const std::vector<Piece>& pieces() const noexcept { return pieces_; }

  // The words as UTF-8 and the names as their bytes.
  std::string Utf8() const;

 private:
  Message& AddWords(TextView words);
  // The last code unit or byte; 0 for an empty message.
  char16_t Last() const;

  std::vector<Piece> pieces_;
};

// A failure's message, the file it names, if any, as a name.
Message FailureMessage(const Error& error);

}  // namespace tavrin
