// What the converter's messages look like on the terminal, byte for byte.
#include "Voice.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "text/CodePage.h"
#include "text/FileError.h"

namespace tavrin {
namespace {

// A name's bytes in ISO-8859-1 and in UTF-8: "Grüße".
constexpr char kLatin1Name[] =
    "Gr\xFC\xDF"
    "e.log";
constexpr char kUtf8Name[] =
    "Gr\xC3\xBC\xC3\x9F"
    "e.log";

// What the voice writes on the error stream for `say`, in `locale`.
template <class Say>
std::string Said(const char* locale, Say&& say) {
  std::ostringstream out;
  std::ostringstream err;
  Voice voice(out, err, CodePage(locale));
  say(voice);
  EXPECT_EQ(out.str(), "");
  return err.str();
}

TEST(Voice, EndsMessagesWithAFullStopAsTheWindowsBoxDoes) {
  const struct {
    Message message;
    std::string expected;
  } cases[] = {
      {u"Nothing to convert", "tavrin-convert: Nothing to convert.\n"},
      {u"List index out of bounds (0)", "tavrin-convert: List index out of bounds (0)\n"},
      {u"Done.", "tavrin-convert: Done.\n"},
      {u"a-", "tavrin-convert: a-\n"},   // U+002D stays
      {u"a/", "tavrin-convert: a/.\n"},  // U+002F is above the full stop
      {u"Grüße", "tavrin-convert: Grüße.\n"},
      {Message(), "tavrin-convert: \n"},
      {Message(u"wsjtx.log:17: ") << u"'24:00' is not a valid time",
       "tavrin-convert: wsjtx.log:17: '24:00' is not a valid time.\n"},
      // A name that ends the message is judged by its last byte.
      {Message(u"see ").Name("a.log"), "tavrin-convert: see a.log.\n"},
      {Message(u"see ").Name("a-"), "tavrin-convert: see a-\n"},
      {Message(u"see ").Name(kLatin1Name).Name("\xFC"),
       std::string("tavrin-convert: see ") + kLatin1Name + "\xFC.\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Said("utf-8", [&](Voice& voice) { voice.Say(c.message); }), c.expected)
        << c.message.Utf8();
  }
}

// The words are encoded for the locale; a name keeps its bytes, whichever encoding they are in.
TEST(Voice, EncodesTheWordsForTheLocaleAndKeepsTheBytesOfNames) {
  const struct {
    const char* locale;
    const char* name;
    std::string expected;
  } cases[] = {
      {"ISO-8859-1", kLatin1Name,
       std::string("tavrin-convert: ") + kLatin1Name +
           ": Gr\xFC\xDF"
           "e.\n"},
      {"ISO-8859-1", kUtf8Name,
       std::string("tavrin-convert: ") + kUtf8Name +
           ": Gr\xFC\xDF"
           "e.\n"},
      {"utf-8", kLatin1Name, std::string("tavrin-convert: ") + kLatin1Name + ": Grüße.\n"},
      {"utf-8", kUtf8Name, std::string("tavrin-convert: ") + kUtf8Name + ": Grüße.\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        Said(c.locale, [&](Voice& voice) { voice.Say(Message().Name(c.name) << u": Grüße"); }),
        c.expected)
        << c.locale << " " << c.name;
  }
}

// A failure that names a file shows the file's own bytes, where the window shows its decoded
// text.
TEST(Voice, AFileAFailureNamesIsShownAsItsBytes) {
  for (const char* locale : {"ISO-8859-1", "utf-8"}) {
    for (const char* name : {kLatin1Name, kUtf8Name}) {
      const std::string path = std::string("/logs/") + name;
      const Error error = FileError("Cannot open file", path, ENOENT);
      EXPECT_EQ(error.message(),
                u"Cannot open file \"" + Utf8ToUtf16(path) + u"\". No such file or directory");
      EXPECT_EQ(Said(locale, [&](Voice& voice) { voice.Say(FailureMessage(error)); }),
                "tavrin-convert: Cannot open file \"" + path + "\". No such file or directory.\n")
          << locale << " " << name;
    }
  }
}

// Every usage message ends with a full stop, whatever it ends with, and points to --help.
TEST(Voice, UsageMessagesEndAlike) {
  const struct {
    Message message;
    std::string first_line;
  } cases[] = {
      {u"option '-o' needs an argument", "option '-o' needs an argument."},
      {Message(u"unknown option '").Name("--bogus") << u"'", "unknown option '--bogus'."},
      {u"Unknown code page x'", "Unknown code page x'."},
      {u"Unknown code page x.", "Unknown code page x."},
      {Message(u"more than one log given: '").Name(kLatin1Name) << u"'",
       std::string("more than one log given: '") + kLatin1Name + "'."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Said("ISO-8859-1", [&](Voice& voice) { voice.SayUsage(c.message); }),
              "tavrin-convert: " + c.first_line +
                  "\nTry 'tavrin-convert --help' for more information.\n");
  }
}

TEST(Voice, ResultsGoOutAsTheyAre) {
  std::ostringstream out;
  std::ostringstream err;
  Voice voice(out, err, CodePage("ISO-8859-1"));
  voice.Tell(Message(u"wrote 1 QSO to ").Name(kUtf8Name) << u"\n");
  voice.Tell(u"Grüße\n", Voice::Stream::kErr);
  EXPECT_EQ(out.str(), std::string("wrote 1 QSO to ") + kUtf8Name + "\n");
  EXPECT_EQ(err.str(),
            "Gr\xFC\xDF"
            "e\n");
}

}  // namespace
}  // namespace tavrin
