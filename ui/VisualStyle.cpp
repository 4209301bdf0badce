/*
 * Finds a visual style by name and applies it to the whole application. ApplyStyle tries Qt's
 * style factory first and then reads the style sheets in the resource folder one after another
 * until a name matches. ApplyStartupStyle turns a failed search into a message box and lets the
 * program go on.
 */
#include "VisualStyle.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStyleFactory>
#include <optional>

#include "UserDialogs.h"

namespace tavrin::ui {
namespace {

// The style's name from the sheet's first-line comment, else the resource's own name.
QString StyleSheetName(const QString& sheet, const QString& resource_name) {
  static const QRegularExpression kHeader(QStringLiteral(R"(^\s*/\*\s*Style:\s*(.*?)\s*\*/)"));
  const QRegularExpressionMatch match = kHeader.match(sheet);
  return match.hasMatch() ? match.captured(1) : resource_name;
}

std::optional<QString> FindStyleSheet(const QString& name, const QString& resources) {
  QDirIterator entries(resources, QDir::Files);
  while (entries.hasNext()) {
    entries.next();
    QFile file(entries.filePath());
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QString sheet = QString::fromUtf8(file.readAll());
    if (StyleSheetName(sheet, entries.fileName()).compare(name, Qt::CaseInsensitive) == 0) {
      return sheet;
    }
  }
  return std::nullopt;
}

}  // namespace

bool ApplyStyle(QApplication& application, const QString& name, const QString& resources) {
  // A factory style hides a sheet of the same name. The factory's own spelling of the key is
  // passed on, not the caller's.
  for (const QString& key : QStyleFactory::keys()) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) {
      application.setStyle(key);
      return true;
    }
  }
  if (const std::optional<QString> sheet = FindStyleSheet(name, resources)) {
    application.setStyleSheet(*sheet);
    return true;
  }
  return false;
}

void ApplyStartupStyle(QApplication& application, UserDialogs& dialogs, const QString& name) {
  if (!ApplyStyle(application, name)) dialogs.ShowMessage(nullptr, StyleMissingBox(name));
}

}  // namespace tavrin::ui
