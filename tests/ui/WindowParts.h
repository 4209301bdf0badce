#pragma once

#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

namespace tavrin::ui::test {

// A part of a window, found by its object name as the window names it. Throws, and so fails
// the test, when there is no such part of that type.
template <class Part>
Part& PartOf(const QObject& window, const char* name) {
  Part* part = window.findChild<Part*>(QString::fromLatin1(name));
  if (part == nullptr) throw std::logic_error(std::string("the window has no part ") + name);
  return *part;
}

}  // namespace tavrin::ui::test
