#pragma once

namespace tavrin {

struct PlacementPoint {
  int x = 0;
  int y = 0;
  bool operator==(const PlacementPoint&) const = default;
};

// Right and bottom lie one past the window, as in a Windows RECT.
struct PlacementRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const PlacementRect&) const = default;
};

// The show states of a placement record.
enum ShowCommand : int { kShowHidden = 0, kShowNormal = 1, kShowMinimized = 2, kShowMaximized = 3 };

// A window's placement record, after the Windows WINDOWPLACEMENT: positions and the normal
// rectangle are in work-area coordinates; the normal rectangle is the frame's, in the normal
// state, also while the window is maximized or minimized.
struct WindowPlacement {
  int flags = 0;
  int show_command = kShowNormal;
  PlacementPoint min_position{-1, -1};
  PlacementPoint max_position{-1, -1};
  PlacementRect normal_position;
  bool operator==(const WindowPlacement&) const = default;
};

// What the placement store needs of a window and its screen.
class PlacementWindow {
 public:
  virtual ~PlacementWindow() = default;

  virtual WindowPlacement Placement() const = 0;
  // Applies the record; the show command kShowHidden places the window without showing it.
  virtual void SetPlacement(const WindowPlacement& placement) = 0;
  virtual bool IsVisible() const = 0;
  // True when this is the application's main window and the application is minimized.
  virtual bool IsApplicationMinimized() const = 0;
  // Width and height of the primary screen in pixels.
  virtual PlacementPoint ScreenSize() const = 0;
  virtual int PixelsPerInch() const = 0;
  // Width and height of a sizeable window's frame.
  virtual PlacementPoint FrameSize() const = 0;
};

}  // namespace tavrin
