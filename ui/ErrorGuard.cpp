#include "ErrorGuard.h"

#include "TavrinApplication.h"

namespace tavrin::ui {

void ShowInErrorBox(const std::exception_ptr& failure) {
  if (TavrinApplication* application = TavrinApplication::Instance()) {
    application->ShowErrorBox(failure);
  }
}

void Guarded(const std::function<void()>& work, const FailureBox& box) noexcept {
  std::exception_ptr failure;
  try {
    work();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure || !box) return;
  // Outside the catch: the box runs its own event loop.
  try {
    box(failure);
  } catch (...) {
    // The window goes on regardless.
  }
}

}  // namespace tavrin::ui
