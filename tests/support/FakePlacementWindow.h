#pragma once

#include <vector>

#include "WindowPlacement.h"

namespace tavrin::test {

// The window system as the placement store sees it: a hidden 530 x 401 window on a 1920 x 1080
// screen of 96 pixels per inch, with a frame 8 pixels wide and high. Every record applied to
// it is kept, in order.
class FakePlacementWindow : public PlacementWindow {
 public:
  FakePlacementWindow() { placement.normal_position = {10, 20, 540, 421}; }

  WindowPlacement Placement() const override { return placement; }
  void SetPlacement(const WindowPlacement& applied) override {
    placement = applied;
    applications.push_back(applied);
  }
  bool IsVisible() const override { return visible; }
  bool IsApplicationMinimized() const override { return application_minimized; }
  PlacementPoint ScreenSize() const override { return screen; }
  int PixelsPerInch() const override { return pixels_per_inch; }
  PlacementPoint FrameSize() const override { return {8, 8}; }

  WindowPlacement placement;
  std::vector<WindowPlacement> applications;
  bool visible = false;
  bool application_minimized = false;
  PlacementPoint screen{1920, 1080};
  int pixels_per_inch = 96;
};

}  // namespace tavrin::test
