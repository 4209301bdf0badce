#pragma once

#include <QString>
#include <exception>

namespace tavrin::ui {

// The message of a failure. When it carries nested failures, the innermost one's message is
// taken instead, unless that is empty.
QString FailureMessage(const std::exception_ptr& failure);

// The text of the top-level error box: the message with "." appended when it is not empty and
// its last code unit comes after the full stop (U+002E).
QString ErrorBoxText(const QString& message);

}  // namespace tavrin::ui
