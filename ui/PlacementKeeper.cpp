#include "FormStorage.h"

#include <QEvent>
#include <QWidget>

#include <string_view>

namespace tavrin::ui {
namespace {

// The form's class name without its namespace, as the section's name.
Text ClassName(const QWidget& form) {
  const std::string_view name = form.metaObject()->className();
  const std::size_t colons = name.rfind("::");
  return Utf8ToUtf16(colons == std::string_view::npos ? name : name.substr(colons + 2));
}

// Events after which the window's frame may have changed or become known.
bool RevealsFrame(QEvent::Type type) {
  return type == QEvent::Move || type == QEvent::Resize || type == QEvent::Paint ||
         type == QEvent::WindowActivate;
}

}  // namespace

template <typename Action>
void TFormStorage::Guarded(Action action) noexcept {
  try {
    try {
      action();
    } catch (...) {
      if (error_box_) error_box_(std::current_exception());
    }
  } catch (...) {
    // The error box itself failed; the window goes on regardless.
  }
}

TFormStorage::TFormStorage(QWidget& form, ErrorBox errorBox)
    : form_(form),
      window_(form),
      store_(window_, ClassName(form)),
      error_box_(std::move(errorBox)) {
  form_.installEventFilter(this);
}

TFormStorage::~TFormStorage() {
  Guarded([this] { store_.SaveAtDestruction(); });
}

bool TFormStorage::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &form_) return false;
  if (event->type() == QEvent::Show && !event->spontaneous()) {
    // Sent before the native window is shown.
    Guarded([this] { store_.Restore(); });
  } else if (event->type() == QEvent::Close) {
    // The form decides first whether it closes; only a close that goes ahead is saved.
    static_cast<QObject&>(form_).event(event);
    if (event->isAccepted()) Guarded([this] { store_.SaveAtClosing(); });
    return true;
  } else if (RevealsFrame(event->type()) && window_.TrackFrame() && !frame_pending_) {
    // Not inside the event that revealed the margins: the window may be painting.
    frame_pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          frame_pending_ = false;
          window_.ApplyPendingFrame();
        },
        Qt::QueuedConnection);
  }
  return false;
}

}  // namespace tavrin::ui
