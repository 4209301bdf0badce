/*
 * Builds messages from pieces and joins them into bytes. Additions go to the end: words merge with
 * words just before them, while a name stays a piece of its own. Empty words and names are
 * dropped, so no stored piece is empty.
 */
#include "Message.h"

#include "text/FullStop.h"

namespace tavrin {

Message& Message::AddWords(TextView words) {
  if (words.empty()) return *this;
  if (!pieces_.empty() && std::holds_alternative<Text>(pieces_.back())) {
    std::get<Text>(pieces_.back()) += words;
  } else {
    pieces_.emplace_back(Text(words));
  }
  return *this;
}

Message& Message::operator<<(const Message& more) {
  for (const Piece& piece : more.pieces_) {
    if (const Text* words = std::get_if<Text>(&piece)) {
      *this << *words;
    } else {
      Name(std::get<std::string>(piece));
    }
  }
  return *this;
}

Message& Message::Name(std::string_view bytes) {
  if (!bytes.empty()) pieces_.emplace_back(std::string(bytes));
  return *this;
}

char16_t Message::Last() const {
  if (pieces_.empty()) return 0;
  // Taking back() is valid because no piece is empty.
  if (const Text* words = std::get_if<Text>(&pieces_.back())) return words->back();
  return static_cast<unsigned char>(std::get<std::string>(pieces_.back()).back());
}

Message Message::WithFullStop() const {
  const char16_t last = Last();
  Message stopped = *this;
  // The rule stays the window's: a name's last byte stands for its last code unit.
  if (!pieces_.empty() && tavrin::WithFullStop(TextView(&last, 1)).size() > 1) stopped << u".";
  return stopped;
}

Message Message::Sentence() const {
  Message stopped = *this;
  // An empty message becomes "." here, whereas WithFullStop leaves it empty.
  if (Last() != u'.') stopped << u".";
  return stopped;
}

std::string Message::Utf8() const {
  std::string bytes;
  for (const Piece& piece : pieces_) {
    const Text* words = std::get_if<Text>(&piece);
    bytes += words != nullptr ? Utf16ToUtf8(*words) : std::get<std::string>(piece);
  }
  return bytes;
}

// Cuts the file's name out of the text and puts its bytes there instead. With `at` 12 and `size`
// 5, "Cannot open a.adi." gives "Cannot open ", the name and ".".
Message FailureMessage(const Error& error) {
  const Text& text = error.message();
  if (!error.file()) return Message(text);
  const NamedFile& file = *error.file();
  Message message(TextView(text).substr(0, file.at));
  message.Name(file.bytes);
  return message << TextView(text).substr(file.at + file.size);
}

}  // namespace tavrin
