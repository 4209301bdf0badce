/*
 * Checks that a count is written in decimal before its noun, with the singular for 1 and the
 * plural for 0, 11, 21 and the largest std::size_t, whose expected digits depend on whether that
 * type has 8 bytes.
 */
#include "text/Counted.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>

namespace tavrin {
namespace {

TEST(Counted, OneTakesTheSingularEveryOtherCountThePlural) {
  const struct {
    std::size_t count;
    TextView expected;
  } cases[] = {
      {0, u"0 QSOs"},
      {1, u"1 QSO"},
      {2, u"2 QSOs"},
      {11, u"11 QSOs"},
      {21, u"21 QSOs"},
      {std::numeric_limits<std::size_t>::max(), sizeof(std::size_t) == 8
                                                    ? TextView(u"18446744073709551615 QSOs")
                                                    : TextView(u"4294967295 QSOs")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Counted(c.count, u"QSO", u"QSOs"), c.expected) << c.count;
  }
}

}  // namespace
}  // namespace tavrin
