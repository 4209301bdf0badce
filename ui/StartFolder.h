#pragma once

#include <QString>
#include <optional>

namespace tavrin::ui {

// What decides where the file dialogs start.
struct StartFolderEnvironment {
  std::optional<QString> appdata;  // APPDATA, when it is set to a non-empty value
  QString xdg_data_home;           // XDG_DATA_HOME, possibly empty
  QString home;                    // HOME, possibly empty

  static StartFolderEnvironment FromProcess();
};

// The folder part of an APPDATA value: the text up to and including its last "\" or ":",
// without one final "\" unless that "\" stands alone or follows ":". Empty when the value
// holds neither. C:\Users\user\AppData\Roaming gives C:\Users\user\AppData; C:\ stays C:\.
QString AppDataFolderPart(const QString& appdata);

// The folder both file dialogs start in, or empty when there is none. With APPDATA set it is
// APPDATA's folder part; without, WSJT-X's folder in the data home, else the data home itself.
// Only folders that exist count.
QString StartFolder(const StartFolderEnvironment& environment);

}  // namespace tavrin::ui
