// Inputs that the fuzz targets found to break the core, kept so that the faults stay mended.
#include <gtest/gtest.h>

#include "convert/FreqToBand.h"
#include "convert/LocaleSettings.h"

namespace tavrin {
namespace {

TEST(FuzzFindings, ANulDecimalSeparatorDoesNotReadPastTheEndOfAFrequency) {
  LocaleSettings locale;
  locale.decimal_separator = u'\0';
  EXPECT_EQ(FreqToBand(u"14", locale), u"20m");
  EXPECT_EQ(FreqToBand(u"", locale), u"");
  EXPECT_EQ(FreqToBand(u"  ", locale), u"");
  EXPECT_EQ(FreqToBand(u"+", locale), u"");
}

}  // namespace
}  // namespace tavrin
