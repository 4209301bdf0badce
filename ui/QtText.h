#pragma once

#include <QFile>
#include <QString>
#include <filesystem>

#include "text/Text.h"

namespace tavrin::ui {

// Both sides are UTF-16, so these only copy code units.
inline QString ToQString(TextView text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

inline Text ToText(const QString& text) {
  return Text(reinterpret_cast<const char16_t*>(text.utf16()),
              static_cast<std::size_t>(text.size()));
}

// A file name as the file system takes it, in the encoding Qt uses for file names.
inline std::filesystem::path ToPath(const QString& fileName) {
  return std::filesystem::path(QFile::encodeName(fileName).toStdString());
}

}  // namespace tavrin::ui
