#pragma once

#include "WindowPlacement.h"

class QWidget;
class QMargins;
class QPoint;

namespace tavrin {

// A Qt top-level widget seen as a window with a Windows placement record:
// - the normal rectangle is the frame rectangle of the widget's normal (restored) geometry,
//   in the coordinates of the primary screen's available area (its work area);
// - the flags are always 0;
// - the show command follows the window state: 2 minimized, 3 maximized or full screen,
//   1 otherwise; applying a record with a show command other than 0 sets that state, and
//   never shows or hides the widget;
// - the pixels per inch are the primary screen's logical dots per inch, rounded, and the
//   screen size is the primary screen's size;
// - Qt keeps no minimized or maximized position, so the record holds what Windows gives a
//   normal window, -1,-1 and -1,-1, until a record is applied; then it holds the applied ones;
// - the frame size is the width of the frame's left side and the height of its bottom side.
// Frame margins are known once the native window exists; before that they count as 0.
class QtPlacementWindow : public PlacementWindow {
 public:
  explicit QtPlacementWindow(QWidget& window);

  WindowPlacement Placement() const override;
  void SetPlacement(const WindowPlacement& placement) override;
  bool IsVisible() const override;
  bool IsApplicationMinimized() const override;
  PlacementPoint ScreenSize() const override;
  int PixelsPerInch() const override;
  PlacementPoint FrameSize() const override;

 private:
  QMargins FrameMargins() const;
  void SetNormalFrame(const PlacementRect& frame);
  void SetShowCommand(int showCmd);

  QWidget& window_;
  PlacementPoint minPosition_{-1, -1};
  PlacementPoint maxPosition_{-1, -1};
};

}  // namespace tavrin
