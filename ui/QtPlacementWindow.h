#pragma once

#include <QMargins>

#include <optional>

#include "WindowPlacement.h"

class QWidget;

namespace tavrin::ui {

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
// - the frame size is the width of the frame's left side and the height of its bottom side;
// - a normal rectangle that no screen of the desktop shows, or whose title bar lies out of
//   reach, or that is larger than the screen's work area, is brought onto the nearest screen
//   and shrunk to its work area as it is applied (FitToWorkAreas), as Windows does.
// Some window systems (X11) tell the frame's margins only once the window is on the screen. A
// rectangle applied before that is applied again when they become known (`TrackFrame`), and
// the normal rectangle of a maximized window is measured with the margins of its normal state.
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

  // Notes the frame's margins, and tells whether a rectangle applied while they were unknown
  // awaits `ApplyPendingFrame`. Call it as the window moves, resizes and paints.
  bool TrackFrame();
  void ApplyPendingFrame();

 private:
  QMargins FrameMargins() const;
  QMargins NormalFrameMargins() const;
  void SetNormalFrame(const PlacementRect& frame);
  void SetShowCommand(int show_command);

  QWidget& window_;
  PlacementPoint min_position_{-1, -1};
  PlacementPoint max_position_{-1, -1};
  std::optional<PlacementRect> pending_frame_;
  QMargins normal_margins_;
};

}  // namespace tavrin::ui
