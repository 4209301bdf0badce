#pragma once

#include <QCoreApplication>
#include <QDropEvent>
#include <QList>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <filesystem>

namespace tavrin::ui::test {

// A local file's URL as a file manager makes it: the bytes of its name percent-encoded, so
// that a name that is not UTF-8 arrives as it is.
inline QUrl FileUrl(const std::filesystem::path& file) {
  return QUrl::fromEncoded("file://" +
                           QByteArray::fromStdString(file.native()).toPercentEncoding("/"));
}

// Drops files on the shown window in the window system's sequence: the drag enters the
// window, then the files are dropped. Whether the window took the drop.
inline bool DropUrls(QWidget& window, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  const QPointF where(200, 150);
  QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window.windowHandle(), &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window.windowHandle(), &drop);
  return drop.isAccepted();
}

inline bool DropFile(QWidget& window, const QString& file) {
  return DropUrls(window, {QUrl::fromLocalFile(file)});
}

}  // namespace tavrin::ui::test
