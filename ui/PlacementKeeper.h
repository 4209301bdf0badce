#pragma once

#include <QObject>

#include <exception>
#include <filesystem>
#include <functional>

#include "ErrorGuard.h"
#include "PlacementStore.h"
#include "QtPlacementWindow.h"
#include "text/Text.h"

class QWidget;

namespace tavrin::ui {

// Keeps the position and size of `window` in one section of an ini file: restores them when
// the window is shown and saves them when it closes, or at the keeper's destruction when that
// save did not complete. The window owns the keeper as its child; a window that is more than
// a QWidget deletes it first, so that the last save sees the whole window. No failure leaves
// its handlers: each goes to `error_box`, which must be safe to call while the window is being
// destroyed.
class PlacementKeeper : public QObject {
  Q_OBJECT

 public:
  using ErrorBox = FailureBox;

  PlacementKeeper(QWidget& window, Text section, ErrorBox error_box);
  PlacementKeeper(const PlacementKeeper&) = delete;
  PlacementKeeper& operator=(const PlacementKeeper&) = delete;
  ~PlacementKeeper() override;

  void SetIniFileName(std::filesystem::path file) { store_.SetIniFileName(std::move(file)); }
  const std::filesystem::path& IniFileName() const noexcept { return store_.IniFileName(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  QtPlacementWindow placement_window_;
  tavrin::PlacementStore store_;
  ErrorBox error_box_;
  bool frame_pending_ = false;
};

}  // namespace tavrin::ui
