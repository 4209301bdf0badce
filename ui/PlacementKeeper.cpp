#include "PlacementKeeper.h"

#include <QEvent>
#include <QWidget>

#include "ErrorGuard.h"

namespace tavrin::ui {
namespace {

// Events after which the window's frame may have changed or become known.
bool RevealsFrame(QEvent::Type type) {
  return type == QEvent::Move || type == QEvent::Resize || type == QEvent::Paint ||
         type == QEvent::WindowActivate;
}

}  // namespace

PlacementKeeper::PlacementKeeper(QWidget& window, Text section, ErrorBox error_box)
    : QObject(&window),
      window_(window),
      placement_window_(window),
      store_(placement_window_, std::move(section)),
      error_box_(std::move(error_box)) {
  window_.installEventFilter(this);
}

PlacementKeeper::~PlacementKeeper() {
  Guarded([this] { store_.SaveAtDestruction(); }, error_box_);
}

bool PlacementKeeper::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) return false;
  if (event->type() == QEvent::Show && !event->spontaneous()) {
    // Sent before the native window is shown.
    Guarded([this] { store_.Restore(); }, error_box_);
  } else if (event->type() == QEvent::Close) {
    // The window decides first whether it closes; only a close that goes ahead is saved.
    static_cast<QObject&>(window_).event(event);
    if (event->isAccepted()) Guarded([this] { store_.SaveAtClosing(); }, error_box_);
    return true;
  } else if (RevealsFrame(event->type()) && placement_window_.TrackFrame() && !frame_pending_) {
    // Not inside the event that revealed the margins: the window may be painting.
    frame_pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          frame_pending_ = false;
          placement_window_.ApplyPendingFrame();
        },
        Qt::QueuedConnection);
  }
  return false;
}

}  // namespace tavrin::ui
