#include "text/Text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/Encode.h"
#include "text/CodePage.h"

namespace tavrin {
namespace {

TEST(Text, Utf8ToUtf16MendsIllFormedSequencesUnlessStrict) {
  EXPECT_EQ(Utf8ToUtf16("a\xC3\xA9\xF0\x9F\x98\x80"), u"a\u00E9\U0001F600");
  EXPECT_EQ(Utf8ToUtf16("a\xC3(\xED\xA0\x80"), u"a\uFFFD(\uFFFD\uFFFD\uFFFD");
  Text out = u"kept";
  EXPECT_FALSE(AppendUtf8("ab\xC3(", true, out));
  EXPECT_EQ(out, u"keptab");
}

// Messages, settings and ADIF files all write an unpaired surrogate the same way.
TEST(Text, Utf16ToUtf8WritesALoneSurrogateAsTheWriterDoes) {
  const CodePage utf8("utf-8");
  for (const Text& text : {Text(u"a\xD800z"), Text(u"\xDC00"), Text(u"end\xD83D"),
                           Text(u"\U0001F600\u00E9"), Text(u"\xDE00\xD83D")}) {
    EXPECT_EQ(Utf16ToUtf8(text), test::Encode(utf8, text));
  }
  EXPECT_EQ(Utf16ToUtf8(u"a\xD800z"), "a?z");
}

// The steps of eight and sixteen units and the last eight looked at again: every unit counts
// in the union wherever it stands, in texts of every length around those steps.
TEST(Text, UnitsUnionHoldsTheBitsOfEveryUnitWhereverItStands) {
  for (std::size_t size = 0; size <= 41; ++size) {
    const Text plain(size, u'!');
    EXPECT_EQ(UnitsUnion(plain), size == 0 ? 0 : u'!') << size;
    for (std::size_t at = 0; at < size; ++at) {
      for (const char16_t unit : {u'\x80', u'\u0100', u'\xD83D', u'\uFFFF', u'\x1E'}) {
        Text text = plain;
        text[at] = unit;
        EXPECT_EQ(UnitsUnion(text), size == 1 ? unit : char16_t(u'!' | unit)) << size << " " << at;
      }
    }
  }
}

// Writing into room made beforehand gives what appending gives.
TEST(Text, WriteUtf8WritesWhatAppendUtf8Appends) {
  for (const std::string bytes : {"", "plain", "a\xC3\xA9\xF0\x9F\x98\x80", "a\xC3(\xED\xA0\x80",
                                  "sixteen ascii bytes then \xC3\xA9"}) {
    Text room(bytes.size(), u'#');
    room.resize(WriteUtf8(bytes, room.data()));
    EXPECT_EQ(room, Utf8ToUtf16(bytes));
  }
}

}  // namespace
}  // namespace tavrin
