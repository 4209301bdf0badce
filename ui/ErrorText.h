#pragma once

#include <QString>
#include <exception>

namespace tavrin::ui {

// The message of a failure. When it carries nested failures, the innermost one's message is
// taken instead, unless that is empty.
QString FailureMessage(const std::exception_ptr& failure);

}  // namespace tavrin::ui
