/*
 * Checks how a stored window frame is fitted to the work areas of the screens present now. A table
 * gives the areas, the stored frame and the frame expected, in three groups: frames that stay as
 * they are, frames moved at their full size, and frames shrunk or repaired. The function gets the
 * areas as an argument, so no display is needed.
 */
#include "PlacementFit.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <vector>

namespace tavrin {

// Lets a failed check print the four edges. It stands in the namespace of PlacementRect because
// the test library finds it by argument-dependent lookup, which would not look in the unnamed
// namespace below.
std::ostream& operator<<(std::ostream& out, const PlacementRect& r) {
  return out << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom;
}

namespace {

// A 1280 x 1024 screen alone; a desktop of a 1920 x 1080 screen with a 40-pixel taskbar at its
// foot and a 1280 x 1024 one to its right.
const std::vector<PlacementRect> kOneScreen{{0, 0, 1280, 1024}};
// Right and bottom lie one past the last column and row: the first area ends at 1920, where the
// second begins.
const std::vector<PlacementRect> kTwoScreens{{0, 0, 1920, 1040}, {1920, 0, 3200, 1024}};

TEST(PlacementFit, KeepsAReachablePlaceThatFitsAndMovesOrShrinksAnyOther) {
  struct Case {
    const char* name;
    std::vector<PlacementRect> areas;
    PlacementRect frame;
    PlacementRect shown;
  };
  // A move keeps the size: a frame 600 wide at 1800 on a screen 1280 wide goes to 1280 - 600 =
  // 680. A shrink takes the area with the largest overlap: 1000 to 3400 covers 920 columns of the
  // first screen and 1280 of the second, so it becomes 1920 to 3200. The extent from INT_MIN to
  // INT_MAX does not fit in an int, so sizes need wider arithmetic.
  const Case cases[] = {
      {"on the screen", kOneScreen, {100, 50, 700, 500}, {100, 50, 700, 500}},
      {"filling the work area", kOneScreen, {0, 0, 1280, 1024}, {0, 0, 1280, 1024}},
      {"partly off the right edge, its title bar in reach",
       kOneScreen,
       {1000, 50, 1600, 500},
       {1000, 50, 1600, 500}},
      {"a few rows above the top, most of the title bar on the screen",
       kOneScreen,
       {100, -10, 700, 440},
       {100, -10, 700, 440}},
      {"on the second screen", kTwoScreens, {2000, 100, 2600, 550}, {2000, 100, 2600, 550}},
      {"across both screens, fitting either",
       kTwoScreens,
       {1500, 100, 2100, 550},
       {1500, 100, 2100, 550}},
      {"no work areas known", {}, {5000, 5000, 9000, 9000}, {5000, 5000, 9000, 9000}},

      {"on a second screen that is gone",
       kOneScreen,
       {1800, 300, 2400, 750},
       {680, 300, 1280, 750}},
      {"title bar above the top", kOneScreen, {100, -100, 700, 350}, {100, 0, 700, 450}},
      {"title bar under a panel at the top",
       {{0, 27, 1280, 1024}},
       {100, 0, 700, 450},
       {100, 27, 700, 477}},
      {"too little of the title bar left of the screen",
       kOneScreen,
       {-570, 50, 30, 500},
       {0, 50, 600, 500}},
      {"below the screen", kOneScreen, {100, 1020, 700, 1470}, {100, 574, 700, 1024}},
      {"right of both screens goes to the nearer",
       kTwoScreens,
       {3300, 100, 3900, 550},
       {2600, 100, 3200, 550}},
      {"below both screens goes to the nearer",
       kTwoScreens,
       {500, 1200, 1100, 1650},
       {500, 590, 1100, 1040}},
      {"left of a screen that lies left of the first",
       {{0, 0, 1920, 1080}, {-1280, 0, 0, 1024}},
       {-3000, 100, -2400, 550},
       {-1280, 100, -680, 550}},

      {"1200 x 900 on a 960 x 540 work area (scale factor 2)",
       {{0, 0, 960, 540}},
       {100, 50, 1300, 950},
       {0, 0, 960, 540}},
      {"wider than the screen", kOneScreen, {100, 50, 1500, 500}, {0, 50, 1280, 500}},
      {"taller than the work area it lies on most",
       kTwoScreens,
       {2000, 10, 2600, 1100},
       {2000, 0, 2600, 1024}},
      {"wider than either screen, shrunk to the one it lies on most",
       kTwoScreens,
       {1000, 100, 3400, 600},
       {1920, 100, 3200, 600}},
      {"damaged: far off and huge",
       kOneScreen,
       {99999999, 99999999, INT_MAX, INT_MAX},
       {0, 0, 1280, 1024}},
      {"damaged: the whole range",
       kTwoScreens,
       {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
       {0, 0, 1920, 1040}},
      {"damaged: bottom above top", kOneScreen, {100, 500, 700, 50}, {100, 500, 700, 500}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitToWorkAreas(c.frame, c.areas), c.shown) << c.name;
  }
}

}  // namespace
}  // namespace tavrin
