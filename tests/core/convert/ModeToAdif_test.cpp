/*
 * Checks that ModeToAdif turns a submode of MFSK into the mode MFSK with that submode, and returns
 * other text unchanged as the mode.
 */
#include "convert/ModeToAdif.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(ModeToAdif, GivesMfskWithTheSubmodeForEveryMfskSubmode) {
  const TextView submodes[] = {
      u"FSQCALL", u"FST4",    u"FST4W",   u"FT2",      u"FT4",    u"JS8",    u"JTMS",
      u"MFSK4",   u"MFSK8",   u"MFSK11",  u"MFSK16",   u"MFSK22", u"MFSK31", u"MFSK32",
      u"MFSK64",  u"MFSK64L", u"MFSK128", u"MFSK128L", u"Q65",
  };
  for (const TextView submode : submodes) {
    EXPECT_EQ(ModeToAdif(submode), (AdifMode{u"MFSK", submode})) << Utf16ToUtf8(submode);
  }
}

TEST(ModeToAdif, KeepsEveryOtherTextAsTheModeWithoutSubmode) {
  // The match is exact: lower case, a space at either end, a longer name such as FST4WX or
  // Cyrillic letters keep a text from being taken as a submode.
  const TextView modes[] = {
      u"FT8", u"JT65", u"JT9",  u"MSK144", u"WSPR",  u"MFSK", u"ft4",
      u"q65", u"FT4 ", u" FT4", u"FST4WX", u"MFSK1", u"",     u"\u0424\u04224",
  };
  for (const TextView mode : modes) {
    EXPECT_EQ(ModeToAdif(mode), (AdifMode{mode, u""})) << Utf16ToUtf8(mode);
  }
}

}  // namespace
}  // namespace tavrin
