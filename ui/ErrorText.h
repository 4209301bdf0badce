#pragma once

#include <QString>
#include <exception>

namespace tavrin::ui {

// The text the error box shows for a failure: an Error's own, another exception's what(), "Unknown exception" for
// anything else, and empty for none.
QString ErrorText(const std::exception_ptr& failure);

}  // namespace tavrin::ui
