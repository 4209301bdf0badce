#include "text/FullStop.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(FullStop, IsAppendedAfterCodeUnitsAboveTheFullStopOnly) {
  const struct {
    TextView message;
    TextView shown;
  } cases[] = {
      {u"'24:00' is not a valid time", u"'24:00' is not a valid time."},
      {u"code 5", u"code 5."},
      {u"Reason:", u"Reason:."},
      {u"Why?", u"Why?."},
      {u"/tmp/", u"/tmp/."},  // U+002F is just above the full stop
      {u"Fehler \u00E4", u"Fehler \u00E4."},
      {u"x \U0001F600", u"x \U0001F600."},  // a trailing low surrogate counts as above
      {u"Done.", u"Done."},
      {u"List index out of bounds (0)", u"List index out of bounds (0)"},
      {u"'x'", u"'x'"},
      {u"\"x\"", u"\"x\""},
      {u"Stop!", u"Stop!"},
      {u"a-", u"a-"},  // U+002D is just below
      {u"a,", u"a,"},
      {u"a ", u"a "},
      {u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithFullStop(c.message), c.shown) << Utf16ToUtf8(c.message);
  }
}

}  // namespace
}  // namespace tavrin
