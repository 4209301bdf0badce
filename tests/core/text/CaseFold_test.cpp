#include "text/CaseFold.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(CaseFold, FoldsFullyNotJustCodeUnitByCodeUnit) {
  EXPECT_EQ(FoldCase(u"AM"), u"am");
  EXPECT_EQ(FoldCase(u"\u03A0.\u039C."), u"\u03C0.\u03BC.");  // Greek "П.М." to "π.μ."
  EXPECT_EQ(FoldCase(u"Stra\u00DFe"), u"strasse");            // ß expands to two letters
  EXPECT_EQ(FoldCase(u"\u0130"), u"i\u0307");                 // İ: i and a combining dot
  EXPECT_EQ(FoldCase(u"\U00010400"), u"\U00010428");          // Deseret, outside the BMP
  EXPECT_EQ(FoldCase(u""), u"");
}

TEST(CaseFold, MatchesThePrefixThatFoldsToTheTarget) {
  struct Case {
    TextView text;
    TextView target;  // Unfolded; the test folds it as callers do.
    std::size_t consumed;
  };
  const Case cases[] = {
      {u"am", u"am", 2},
      {u"AM 10:15", u"am", 2},
      {u"\u03BC.\u03BC.", u"\u039C.\u039C.", 4},
      {u"\u039C.\u039C. rest", u"\u03BC.\u03BC.", 4},
      {u"STRASSE", u"stra\u00DFe", 7},  // folds of different length match
      {u"Stra\u00DFe!", u"STRASSE", 6},
      {u"\u017F", u"S", 1},                // long s folds to s
      {u"\U00010400x", u"\U00010428", 2},  // both surrogates are consumed
      {u"\u00DF", u"s", 0},                // the match would end inside ß's folding
      {u"\u0130", u"i", 0},
      {u"a", u"am", 0},  // text ends first
      {u"", u"am", 0},
      {u"pm", u"am", 0},
      {u"10 am", u"am", 0},  // only at the start
      {u"am", u"", 0},       // an empty target never matches
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchFoldedPrefix(c.text, FoldCase(c.target)), c.consumed)
        << Utf16ToUtf8(c.text) << " / " << Utf16ToUtf8(c.target);
  }
}

}  // namespace
}  // namespace tavrin
