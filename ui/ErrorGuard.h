#pragma once

#include <exception>
#include <functional>

namespace tavrin::ui {

// Where a failure that a handler caught is shown.
using FailureBox = std::function<void(const std::exception_ptr&)>;

// Shows a failure in the application's top-level error box; without the application it is
// dropped.
void ShowInErrorBox(const std::exception_ptr& failure);

// Runs a handler's work so that no failure leaves it: an exception must not unwind through
// Qt's frames, which some platforms cannot do (32-bit ARM's Qt has no unwind tables for
// them). A failure goes to `box`, and the program goes on; a failure of the box itself is
// dropped.
void Guarded(const std::function<void()>& work, const FailureBox& box = ShowInErrorBox) noexcept;

}  // namespace tavrin::ui
