#pragma once

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace tavrin::ui::test {

// Once a modal window of type T is open, from inside its own event loop, runs `act` on it.
// Gives up after about five seconds without one.
template <class T>
void WhenOpen(std::function<void(T*)> act) {
  auto* timer = new QTimer(qApp);
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, act, tries] {
    auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
    if (window == nullptr && ++*tries < 500) return;
    timer->deleteLater();
    if (window != nullptr) act(window);
  });
  timer->start(10);
}

}  // namespace tavrin::ui::test
