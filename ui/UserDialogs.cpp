#include "UserDialogs.h"

#include "Error.h"
#include "QtText.h"

namespace tavrin::ui {

MessageBoxRequest NothingToConvertBox() {
  return {MessageBoxRequest::Icon::Warning, QStringLiteral("Warning"),
          ToQString(NothingToConvertError().message()), QString(), true};
}

MessageBoxRequest DamagedLogBox(const QString& notes) {
  return {MessageBoxRequest::Icon::Warning, QStringLiteral("Warning"), notes, QString(), false};
}

MessageBoxRequest NotOpenedBox(const QStringList& files) {
  return {MessageBoxRequest::Icon::Warning, QStringLiteral("Warning"),
          QStringLiteral("One log is open at a time; these were not opened:\n") + files.join(u'\n'),
          QString(), false};
}

MessageBoxRequest StyleMissingBox(const QString& styleName) {
  return {MessageBoxRequest::Icon::Error, QStringLiteral("Error"),
          QStringLiteral("Style '%1' not found").arg(styleName), QStringLiteral("&Close"), true};
}

MessageBoxRequest ErrorBox(const QString& applicationTitle, const QString& text) {
  return {MessageBoxRequest::Icon::Error, applicationTitle, text, QString(), false};
}

}  // namespace tavrin::ui
