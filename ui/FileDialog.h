#pragma once

#include <QObject>
#include <QString>

#include "UserDialogs.h"

namespace tavrin::ui {

// A file dialog part of the window: it keeps its settings and the name it last returned, as
// a full path, for the rest of the run and presets that name the next time.
class FileDialog : public QObject {
  Q_OBJECT

 public:
  FileDialog(FileDialogRequest::Kind kind, QStringList filters, QString file_name,
             UserDialogs& dialogs, QWidget* owner);

  // The folder the next Ask starts in; empty leaves it to the platform.
  void SetStartFolder(const QString& folder) { start_folder_ = folder; }

  // Shows the dialog. True when the user confirmed a name; a cancel leaves FileName() as is.
  bool Ask();

  const QString& FileName() const { return file_name_; }

 private:
  static QString NameOnDisk(const QString& chosen);

  FileDialogRequest::Kind kind_;
  QStringList filters_;
  QString file_name_;
  QString start_folder_;
  UserDialogs& dialogs_;
  QWidget* owner_;
};

}  // namespace tavrin::ui
