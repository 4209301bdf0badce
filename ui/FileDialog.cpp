#include "FileDialog.h"

#include <QFileInfo>
#include <QWidget>
#include <utility>

namespace tavrin::ui {

FileDialog::FileDialog(FileDialogRequest::Kind kind, QStringList filters, QString fileName,
                       UserDialogs& dialogs, QWidget* owner)
    : QObject(owner),
      kind_(kind),
      filters_(std::move(filters)),
      file_name_(std::move(fileName)),
      dialogs_(dialogs),
      owner_(owner) {}

bool FileDialog::Execute() {
  const std::optional<QString> chosen =
      dialogs_.RunFileDialog(owner_, {kind_, filters_, start_folder_, file_name_});
  if (!chosen) return false;
  file_name_ = QFileInfo(*chosen).absoluteFilePath();
  return true;
}

}  // namespace tavrin::ui
