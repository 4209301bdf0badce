#include "FileDialog.h"

#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <filesystem>
#include <system_error>
#include <utility>

#include "QtText.h"

namespace tavrin::ui {

FileDialog::FileDialog(FileDialogRequest::Kind kind, QStringList filters, QString file_name,
                       UserDialogs& dialogs, QWidget* owner)
    : QObject(owner),
      kind_(kind),
      filters_(std::move(filters)),
      file_name_(std::move(file_name)),
      dialogs_(dialogs),
      owner_(owner) {}

bool FileDialog::Ask() {
  const std::optional<QString> chosen =
      dialogs_.RunFileDialog(owner_, {kind_, filters_, start_folder_, file_name_});
  if (!chosen) return false;
  file_name_ = NameOnDisk(QFileInfo(*chosen).absoluteFilePath());
  return true;
}

// Qt's dialog reads a name that is not UTF-8 with U+FFFD for its bytes, and such a name names
// nothing. Each part of the path that holds U+FFFD is taken for the one entry of its folder
// that Qt reads the same way, where there is exactly one.
QString FileDialog::NameOnDisk(const QString& chosen) {
  if (!chosen.contains(QChar::ReplacementCharacter) || !chosen.startsWith(u'/')) return chosen;
  std::filesystem::path found = "/";
  for (const QString& part : chosen.split(u'/', Qt::SkipEmptyParts)) {
    std::filesystem::path next = found / ToPath(part);
    if (part.contains(QChar::ReplacementCharacter)) {
      int matches = 0;
      std::error_code error;
      for (const auto& entry : std::filesystem::directory_iterator(found, error)) {
        const std::filesystem::path name = entry.path().filename();
        if (QFile::decodeName(QByteArray::fromStdString(name.native())) != part) continue;
        next = entry.path();
        ++matches;
      }
      if (matches != 1) next = found / ToPath(part);
    }
    found = std::move(next);
  }
  return FromPath(found);
}

}  // namespace tavrin::ui
