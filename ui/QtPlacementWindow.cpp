#include "QtPlacementWindow.h"

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "PlacementFit.h"

namespace tavrin::ui {
namespace {

constexpr Qt::WindowStates kSpecialStates =
    Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// The top left corner of the primary screen's work area.
QPoint WorkAreaOrigin() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().topLeft() : QPoint();
}

// The work areas of the screens that make up the primary screen's desktop, in the
// coordinates of the placement record.
std::vector<PlacementRect> WorkAreas() {
  std::vector<PlacementRect> areas;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return areas;
  const QPoint origin = WorkAreaOrigin();
  for (const QScreen* screen : primary->virtualSiblings()) {
    const QRect area = screen->availableGeometry().translated(-origin);
    areas.push_back({area.x(), area.y(), area.x() + area.width(), area.y() + area.height()});
  }
  return areas;
}

}  // namespace

QtPlacementWindow::QtPlacementWindow(QWidget& window) : window_(window) {}

QMargins QtPlacementWindow::FrameMargins() const {
  const QWindow* handle = window_.windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

// A maximized window may lose its borders; its normal rectangle has them.
QMargins QtPlacementWindow::NormalFrameMargins() const {
  const bool special = window_.windowState() & kSpecialStates;
  return special && !normal_margins_.isNull() ? normal_margins_ : FrameMargins();
}

bool QtPlacementWindow::TrackFrame() {
  if (!IsVisible()) return false;
  const QMargins margins = FrameMargins();
  if (margins.isNull()) return false;
  if (!(window_.windowState() & kSpecialStates)) normal_margins_ = margins;
  return pending_frame_.has_value();
}

void QtPlacementWindow::ApplyPendingFrame() {
  if (!pending_frame_ || FrameMargins().isNull()) return;
  const PlacementRect frame = *pending_frame_;
  pending_frame_.reset();
  SetNormalFrame(frame);
}

WindowPlacement QtPlacementWindow::Placement() const {
  WindowPlacement placement;
  const Qt::WindowStates state = window_.windowState();
  if (state & Qt::WindowMinimized) {
    placement.show_command = kShowMinimized;
  } else if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
    placement.show_command = kShowMaximized;
  }
  placement.min_position = min_position_;
  placement.max_position = max_position_;
  QRect normal = window_.normalGeometry();
  if (!normal.isValid()) normal = window_.geometry();
  const QRect frame = normal.marginsAdded(NormalFrameMargins()).translated(-WorkAreaOrigin());
  placement.normal_position = {frame.x(), frame.y(), frame.x() + frame.width(),
                               frame.y() + frame.height()};
  return placement;
}

void QtPlacementWindow::SetPlacement(const WindowPlacement& placement) {
  min_position_ = placement.min_position;
  max_position_ = placement.max_position;
  // Geometry set on a widget not yet shown fixes its place; an unchanged rectangle that fits
  // is left alone so that the window system still places a new window. As on Windows, a place
  // that no screen shows, or a size that none holds (the designed size on a small screen
  // too), is brought onto a screen.
  const PlacementRect fitted = FitToWorkAreas(placement.normal_position, WorkAreas());
  if (placement.normal_position != Placement().normal_position ||
      fitted != placement.normal_position) {
    SetNormalFrame(fitted);
  }
  SetShowCommand(placement.show_command);
}

void QtPlacementWindow::SetNormalFrame(const PlacementRect& frame) {
  const QMargins margins = NormalFrameMargins();
  if (margins.isNull() && !IsVisible()) pending_frame_ = frame;
  const QRect client = QRect(QPoint(frame.left, frame.top) + WorkAreaOrigin(),
                             QSize(frame.right - frame.left, frame.bottom - frame.top))
                           .marginsRemoved(margins);
  // Qt sets the normal geometry only in the normal state.
  const Qt::WindowStates state = window_.windowState();
  if (state & kSpecialStates) window_.setWindowState(state & ~kSpecialStates);
  window_.setGeometry(client);
  if (state & kSpecialStates) window_.setWindowState(state);
}

void QtPlacementWindow::SetShowCommand(int show_command) {
  const Qt::WindowStates state = window_.windowState();
  Qt::WindowStates wanted = state;
  switch (show_command) {
    case kShowNormal:
      wanted = state & ~kSpecialStates;
      break;
    case kShowMinimized:
      wanted = state | Qt::WindowMinimized;
      break;
    case kShowMaximized:
      wanted = (state & ~(Qt::WindowMinimized | Qt::WindowFullScreen)) | Qt::WindowMaximized;
      break;
    default:  // hidden: place only
      return;
  }
  if (wanted != state) window_.setWindowState(wanted);
}

// The widget counts as visible once its native window is shown, not while its show event
// is being handled.
bool QtPlacementWindow::IsVisible() const {
  const QWindow* handle = window_.windowHandle();
  return window_.isVisible() && handle && handle->isVisible();
}

// Qt has no application window apart from this one: the application is minimized when the
// window is.
bool QtPlacementWindow::IsApplicationMinimized() const {
  return window_.isWindow() && window_.isMinimized();
}

PlacementPoint QtPlacementWindow::ScreenSize() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  return {screen->size().width(), screen->size().height()};
}

int QtPlacementWindow::PixelsPerInch() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

PlacementPoint QtPlacementWindow::FrameSize() const {
  const QMargins margins = FrameMargins();
  return {margins.left(), margins.bottom()};
}

}  // namespace tavrin::ui
