#pragma once

#include <QObject>

#include <exception>
#include <filesystem>
#include <functional>

#include "PlacementStore.h"
#include "QtPlacementWindow.h"

class QWidget;

namespace tavrin::ui {

// Keeps the position and size of `form` in its class's section of an ini file: restores them
// when the form is shown and saves them when it closes, or at the store's destruction when
// that save did not complete. Make it a member of the form, so that it is destroyed while the
// form is still a whole widget. No failure leaves its handlers: each goes to `errorBox`, which
// must be safe to call while the form is being destroyed.
class TFormStorage : public QObject {
 public:
  using ErrorBox = std::function<void(const std::exception_ptr&)>;

  TFormStorage(QWidget& form, ErrorBox errorBox);
  TFormStorage(const TFormStorage&) = delete;
  TFormStorage& operator=(const TFormStorage&) = delete;
  ~TFormStorage() override;

  void SetIniFileName(std::filesystem::path file) { store_.SetIniFileName(std::move(file)); }
  const std::filesystem::path& IniFileName() const noexcept { return store_.IniFileName(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  template <typename Action>
  void Guarded(Action action) noexcept;

  QWidget& form_;
  QtPlacementWindow window_;
  tavrin::PlacementStore store_;
  ErrorBox error_box_;
  bool frame_pending_ = false;
};

}  // namespace tavrin::ui
