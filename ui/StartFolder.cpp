/*
 * Chooses the folder in which the file dialogs open, from three environment variables gathered in
 * one struct, so that the choice itself never reads the environment. APPDATA, when present,
 * decides alone; otherwise the data home and its WSJT-X subfolder are tried. An empty result means
 * there is no folder to suggest.
 */
#include "StartFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "XdgHome.h"

namespace tavrin::ui {
namespace {

bool IsFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

QString DataHome(const StartFolderEnvironment& environment) {
  // Both byte arrays are named because the call below receives pointers into them.
  const QByteArray xdg_data_home = QFile::encodeName(environment.xdg_data_home);
  const QByteArray home = QFile::encodeName(environment.home);
  return QFile::decodeName(tavrin::DataHome(xdg_data_home.constData(), home.constData()).c_str());
}

}  // namespace

StartFolderEnvironment StartFolderEnvironment::FromProcess() {
  StartFolderEnvironment environment;
  const QString appdata = qEnvironmentVariable("APPDATA");
  // An unset variable and an empty one both leave `appdata` without a value, and StartFolder
  // branches on that.
  if (!appdata.isEmpty()) environment.appdata = appdata;
  environment.xdg_data_home = qEnvironmentVariable("XDG_DATA_HOME");
  environment.home = qEnvironmentVariable("HOME");
  return environment;
}

QString AppDataFolderPart(const QString& appdata) {
  const qsizetype last = std::max(appdata.lastIndexOf(u'\\'), appdata.lastIndexOf(u':'));
  if (last < 0) return {};
  QString folder = appdata.left(last + 1);
  // "\Roaming" gives "\" and "C:\Users" gives "C:\", both kept whole; "D:logs" gives "D:", which
  // has no backslash to drop.
  if (folder.size() > 1 && folder.back() == u'\\' && folder.at(folder.size() - 2) != u':') {
    folder.chop(1);
  }
  return folder;
}

QString StartFolder(const StartFolderEnvironment& environment) {
  if (environment.appdata) {
    const QString folder = AppDataFolderPart(*environment.appdata);
    // A missing folder ends the search here; the data home is not tried as a substitute.
    return IsFolder(folder) ? folder : QString();
  }
  const QString data_home = DataHome(environment);
  if (data_home.isEmpty()) return {};  // no home: no folder to start in, never "/"
  const QString wsjtx = QDir(data_home).filePath(QStringLiteral("WSJT-X"));
  if (IsFolder(wsjtx)) return wsjtx;
  return IsFolder(data_home) ? data_home : QString();
}

}  // namespace tavrin::ui
