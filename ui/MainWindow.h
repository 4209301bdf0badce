#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>

#include "convert/LocaleSettings.h"
#include "read/QsoTable.h"
#include "text/CodePage.h"
#include "write/FileIdentity.h"

class QTableView;
class QToolButton;

namespace tavrin {
class ByteSink;
}

namespace tavrin::ui {

class FileDialog;
class PlacementKeeper;
class QsoTableModel;
class Toolbar;
class UserDialogs;

// The program's main window: a toolbar with the two commands over the grid that shows the
// QSO table. The window owns the table, and its parts through Qt's parents. Tests reach the
// parts by their object names: "toolbar", "open_button", "save_button", "grid", "log_dialog",
// "adif_dialog" and "placement_keeper".
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 530;
  static constexpr int kClientHeight = 372;
  // The section of Progs.ini that holds the window's position: the name existing files
  // already carry, kept whatever the class is called.
  static constexpr char16_t kPlacementSection[] = u"TForm1";

  // Save converts with `locale` until the system announces a change of the regional settings,
  // and from then on with the settings the environment names.
  MainWindow(UserDialogs& dialogs, CodePage code_page,
             LocaleSettings locale = LocaleSettings::FromEnvironment(), QWidget* parent = nullptr);
  ~MainWindow() override;

  const QsoTable& Table() const { return table_; }
  const LocaleSettings& Locale() const { return locale_; }
  QsoTableModel& Model() const { return *model_; }

  // Reads a log into the table, as the Open command does with the name its dialog returns.
  void OpenLog(const QString& file_name);
  // Reads a log from the running event loop once the current event has been handled, as a
  // dropped file and the one named at start are read; a failure shows the error box. Then a
  // box names the files in `not_opened`, dropped with it: one log is open at a time.
  void OpenLogLater(const QString& file_name, const QStringList& not_opened = {});

  // Every change of the table goes through here, so that the grid shows the table as the
  // change leaves it, also when the change fails.
  void ChangeTable(const std::function<void(QsoTable&)>& change);

  // The two commands. They throw on failure; the buttons run them under the error guard.
  void Open();
  void Save();

 protected:
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateParts();
  void SetUpGrid();
  void SelectQso(int number);
  void ExportTo(ByteSink& sink);
  void AddMissingQsos(const std::filesystem::path& target);

  Toolbar* toolbar_;
  QToolButton* open_button_;
  QToolButton* save_button_;
  QTableView* grid_;
  FileDialog* log_dialog_;
  FileDialog* adif_dialog_;
  PlacementKeeper* placement_keeper_;

  UserDialogs& dialogs_;
  CodePage code_page_;
  LocaleSettings locale_;
  QsoTable table_;
  QsoTableModel* model_;
  // The file the table was read from, which Save never replaces.
  std::optional<FileIdentity> open_log_;
};

}  // namespace tavrin::ui
