// Inputs that the fuzz targets found to break the core, kept so that the faults stay mended.
#include <gtest/gtest.h>

#include "convert/NumberText.h"

namespace tavrin {
namespace {

TEST(FuzzFindings, ANulDecimalSeparatorDoesNotReadPastTheEndOfANumber) {
  EXPECT_EQ(ParseNumberText(u"14", u'\0'), 14.0);
  EXPECT_EQ(ParseNumberText(u"", u'\0'), std::nullopt);
  EXPECT_EQ(ParseNumberText(u"  ", u'\0'), std::nullopt);
  EXPECT_EQ(ParseNumberText(u"+", u'\0'), std::nullopt);
}

}  // namespace
}  // namespace tavrin
