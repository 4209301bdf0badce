#pragma once

#include <iosfwd>

#include "Message.h"
#include "text/CodePage.h"
#include "text/CodePageEncoder.h"

namespace tavrin {

// The one way the converter's text reaches the user: its messages, each on a line of the error
// stream after "tavrin-convert: ", and its results (the summary, --help, --version). Words are
// encoded here, in the code page of the user's locale, as the terminal expects; names pass as
// their bytes.
class Voice {
 public:
  enum class Stream { kOut, kErr };

  Voice(std::ostream& out, std::ostream& err, const CodePage& locale);

  // A message, with a full stop where WithFullStop puts one.
  void Say(const Message& message);

  // Wrong usage: the message as a sentence, then where to read how the command is used.
  void SayUsage(const Message& message);

  // Out of memory: a fixed message written without any, its ASCII the same in every code page
  // a locale has.
  static void SayOutOfMemory(std::ostream& err);

  // Results, written as they are; the summary goes to the error stream where standard output
  // carries the ADIF.
  void Tell(const Message& text, Stream stream = Stream::kOut);

 private:
  void Write(const Message& message, std::ostream& stream);

  std::ostream& out_;
  std::ostream& err_;
  CodePageEncoder encoder_;
};

}  // namespace tavrin
