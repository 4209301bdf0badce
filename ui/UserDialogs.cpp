/*
 * Builds the requests for the program's boxes and questions as plain values; nothing is shown
 * here. A UserDialogs implementation receives them and does the showing, so wording and behaviour
 * can be compared without a window. The braces fill the members by position, so reordering a
 * struct's members changes what these functions mean.
 */
#include "UserDialogs.h"

#include "Error.h"
#include "QtText.h"
#include "text/Counted.h"

namespace tavrin::ui {

MessageBoxRequest NothingToConvertBox() {
  return {MessageBoxRequest::Icon::kWarning, QStringLiteral("Warning"),
          ToQString(NothingToConvertError().message()), QString(), true};
}

MessageBoxRequest DamagedLogBox(const QString& notes) {
  return {MessageBoxRequest::Icon::kWarning, QStringLiteral("Warning"), notes, QString(), false};
}

MessageBoxRequest NotOpenedBox(const QStringList& files) {
  return {MessageBoxRequest::Icon::kWarning, QStringLiteral("Warning"),
          QStringLiteral("One log is open at a time; these were not opened:\n") + files.join(u'\n'),
          QString(), false};
}

// A button text of its own replaces the standard "OK"; the final true centres the box on the
// screen.
MessageBoxRequest StyleMissingBox(const QString& style_name) {
  return {MessageBoxRequest::Icon::kError, QStringLiteral("Error"),
          QStringLiteral("Style '%1' not found").arg(style_name), QStringLiteral("&Close"), true};
}

MessageBoxRequest ErrorBox(const QString& application_title, const QString& text) {
  return {MessageBoxRequest::Icon::kError, application_title, text, QString(), false};
}

QuestionRequest ExistingFileQuestion(const QString& file_name) {
  // The answers must stand in the order of ExistingFileAnswer, since the default is passed as an
  // index: kCancel is 2, the third button.
  return {
      QStringLiteral("Tavrin"),
      QStringLiteral("%1 already exists. Add to it the QSOs it lacks, keeping all it holds, "
                     "or replace it?")
          .arg(file_name),
      {QStringLiteral("&Add missing QSOs"), QStringLiteral("&Replace"), QStringLiteral("Cancel")},
      static_cast<int>(ExistingFileAnswer::kCancel)};
}

MessageBoxRequest AddedQsosBox(const QString& file_name, std::size_t kept, std::size_t added,
                               const QString& unread) {
  // The three values go into one arg() call, which replaces all the markers at once; in chained
  // calls a file name containing "%3" would itself be filled in. `kept` appears only when
  // something was added.
  QString text =
      added == 0
          ? QStringLiteral("%1 already holds every QSO; it was left as it was.").arg(file_name)
          : QStringLiteral("Added %1 to %2, after its %3.")
                .arg(ToQString(Counted(added, u"QSO", u"QSOs")), file_name,
                     ToQString(Counted(kept, u"record", u"records")));
  // The note about unread records follows on a line of its own, whichever text was chosen.
  if (!unread.isEmpty()) text += u'\n' + unread;
  return {MessageBoxRequest::Icon::kInformation, QStringLiteral("Tavrin"), text, QString(), false};
}

}  // namespace tavrin::ui
