#pragma once

#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <string>

namespace tavrin::test {

// The primary screen's work area, where the placement store's coordinates start.
inline QPoint WorkAreaOrigin() {
  return QGuiApplication::primaryScreen()->availableGeometry().topLeft();
}

// A window frame as the store writes it: "left,top,right,bottom" from the work area's origin.
inline std::string FrameText(const QRect& frame) {
  const QRect r = frame.translated(-WorkAreaOrigin());
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + "," +
         std::to_string(r.x() + r.width()) + "," + std::to_string(r.y() + r.height());
}

}  // namespace tavrin::test
