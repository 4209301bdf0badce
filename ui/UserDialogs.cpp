#include "UserDialogs.h"

#include "Error.h"
#include "QtText.h"
#include "text/Counted.h"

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

QuestionRequest ExistingFileQuestion(const QString& fileName) {
  return {
      QStringLiteral("Tavrin"),
      QStringLiteral("%1 already exists. Add to it the QSOs it lacks, keeping all it holds, "
                     "or replace it?")
          .arg(fileName),
      {QStringLiteral("&Add missing QSOs"), QStringLiteral("&Replace"), QStringLiteral("Cancel")},
      static_cast<int>(ExistingFileAnswer::Cancel)};
}

MessageBoxRequest AddedQsosBox(const QString& fileName, std::size_t kept, std::size_t added,
                               const QString& unread) {
  QString text =
      added == 0
          ? QStringLiteral("%1 already holds every QSO; it was left as it was.").arg(fileName)
          : QStringLiteral("Added %1 to %2, after its %3.")
                .arg(ToQString(Counted(added, u"QSO", u"QSOs")), fileName,
                     ToQString(Counted(kept, u"record", u"records")));
  if (!unread.isEmpty()) text += u'\n' + unread;
  return {MessageBoxRequest::Icon::Information, QStringLiteral("Tavrin"), text, QString(), false};
}

}  // namespace tavrin::ui
