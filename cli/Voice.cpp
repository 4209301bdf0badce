/*
 * Frames messages, encodes their words and writes them to one of two streams. The streams are held
 * by reference and must outlive the Voice. Every member but SayOutOfMemory goes through Write,
 * which takes a message's pieces in order.
 */
#include "Voice.h"

#include <ostream>
#include <string>

namespace tavrin {

Voice::Voice(std::ostream& out, std::ostream& err, const CodePage& locale)
    : out_(out), err_(err), encoder_(locale) {}

void Voice::Say(const Message& message) {
  Write(Message(u"tavrin-convert: ") << message.WithFullStop() << u"\n", err_);
}

void Voice::SayUsage(const Message& message) {
  Write(Message(u"tavrin-convert: ")
            << message.Sentence() << u"\nTry 'tavrin-convert --help' for more information.\n",
        err_);
}

void Voice::SayOutOfMemory(std::ostream& err) {
  err << "tavrin-convert: Out of memory.\n" << std::flush;
}

void Voice::Tell(const Message& text, Stream stream) {
  Write(text, stream == Stream::kOut ? out_ : err_);
}

void Voice::Write(const Message& message, std::ostream& stream) {
  std::string bytes;
  for (const Message::Piece& piece : message.pieces()) {
    if (const Text* words = std::get_if<Text>(&piece)) {
      encoder_.Append(*words, bytes);
    } else {
      bytes += std::get<std::string>(piece);
    }
  }
  // Messages go out at once, each whole, so that they keep their order among the results.
  stream << bytes;
  // Compared by address, so what Tell sends to the error stream is flushed too, while results on
  // the other stream may stay buffered.
  if (&stream == &err_) stream << std::flush;
}

}  // namespace tavrin
