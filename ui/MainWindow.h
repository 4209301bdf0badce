#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>

#include "read/QsoTable.h"
#include "text/CodePage.h"

class QTableView;
class QToolButton;

namespace tavrin::ui {

class QsoTableModel;
class TFileDialog;
class TFormStorage;
class TRzToolbar;
class UserDialogs;

// The program's main window: a toolbar with the two commands over the grid that shows the
// QSO table. The window owns the table and all its parts.
class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 530;
  static constexpr int kClientHeight = 372;

  TForm1(UserDialogs& dialogs, CodePage codePage, QWidget* parent = nullptr);
  ~TForm1() override;

  QTableView* AdvStringGrid1;
  TFileDialog* OpenDialog1;
  TRzToolbar* RzToolbar1;
  QToolButton* btnOpen;
  QToolButton* btnSave;
  std::unique_ptr<TFormStorage> FormStorage1;  // keeps the window's position and size
  TFileDialog* SaveDialog1;

  const QsoTable& Table() const { return table_; }
  QsoTableModel& Model() const { return *model_; }

  // Reads a log into the table, as the Open command does with the name its dialog returns.
  void OpenLog(const QString& fileName);

  // Every change of the table goes through here, so that the grid shows the table as the
  // change leaves it, also when the change fails.
  void ChangeTable(const std::function<void(QsoTable&)>& change);

 public slots:
  void btnOpenClick();
  void btnSaveClick();

 protected:
  void FormCreate();

  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateParts();
  void SetUpGrid();
  void ShowTitleRow();
  void SelectTableRow(int tableRow);

  UserDialogs& dialogs_;
  CodePage code_page_;
  QsoTable table_;
  QsoTableModel* model_;
};

}  // namespace tavrin::ui
