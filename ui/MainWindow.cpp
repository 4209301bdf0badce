#include "MainWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontInfo>
#include <QMimeData>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

#include "Error.h"
#include "ErrorGuard.h"
#include "FileDialog.h"
#include "GridDelegate.h"
#include "PlacementKeeper.h"
#include "ProgsIniLocation.h"
#include "QsoTableModel.h"
#include "QtText.h"
#include "StartFolder.h"
#include "TitleHeader.h"
#include "Toolbar.h"
#include "UserDialogs.h"
#include "XdgHome.h"
#include "read/FindingWords.h"
#include "read/Findings.h"
#include "read/LoadLog.h"
#include "read/TableQsos.h"
#include "text/FileError.h"
#include "text/FullStop.h"
#include "write/AdifExport.h"
#include "write/AdifMerge.h"
#include "write/AtomicFile.h"
#include "write/Spool.h"

namespace tavrin::ui {
namespace {

QFont WindowFont() {
  QFont font(QStringLiteral("Tahoma"));
  // Where Tahoma is missing, a sans-serif of similar width stands in: Arial's metric twins,
  // else DejaVu Sans in its narrower cut.
  font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  if (QFontInfo(font).family().startsWith(QStringLiteral("DejaVu"))) {
    font.setStretch(QFont::SemiCondensed);
  }
  return font;
}

// What converting the table's QSOs finds about them, besides what reading their log found.
Findings CheckQsos(const QsoTable& table, const CodePage& code_page, const LocaleSettings& locale) {
  ExportOptions check(code_page);
  check.locale = locale;
  check.every_failure = true;
  TableQsos qsos(table);
  DiscardSink nowhere;
  return ExportAdif(qsos, nowhere, check);
}

// The notes about an opened log, a line each after the file's name. Lines read in another code
// page go unsaid, as the window reads a Windows station's log.
QString NotesOf(const Findings& found, const std::filesystem::path& file) {
  QStringList said;
  const QString name = ShownName(file.filename().native());
  for (const SummaryNote& note : SummaryNotes(found)) {
    if (note.kind == FindingKind::kUndecoded && !found.reading.read_as.empty()) continue;
    said << name + QStringLiteral(": ") + ToQString(WithFullStop(note.text));
  }
  return said.join(u'\n');
}

// The local files among dropped items, their names as the file system holds them: a URL
// carries the name's bytes percent-encoded, which toLocalFile() would read as UTF-8.
QStringList DroppedFiles(const QMimeData* data) {
  QStringList files;
  if (data == nullptr) return files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QByteArray bytes =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    files << FromPath(std::filesystem::path(bytes.toStdString()));
  }
  return files;
}

// The message of a write that failed, with the file and the system's reason.
Error WriteFailure(const std::filesystem::path& file, const WriteError& error) {
  const Text reason = WriteErrorReason(error);
  return NamingFileError(error.message() + u". \"", file,
                         reason.empty() ? Text(u"\"") : u"\": " + reason);
}

// Shows the busy cursor over the program while a command reads or writes a log, which keeps the
// event loop waiting for as long as a large log takes. Each guard ends before a dialog or box
// comes up, and restores the cursor also when the command throws on its way to the error guard.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

MainWindow::MainWindow(UserDialogs& dialogs, CodePage code_page, LocaleSettings locale,
                       QWidget* parent)
    : QMainWindow(parent),
      dialogs_(dialogs),
      code_page_(std::move(code_page)),
      locale_(std::move(locale)) {
  CreateParts();
  placement_keeper_->SetIniFileName(
      ProgsIniLocation(BuiltProgsIniPlace(), ToPath(QCoreApplication::applicationDirPath()),
                       ConfigHome(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))));
}

// The keeper goes first: its last save reads the window, so it runs while all of the window
// still exists. Then the grid: closing the window still asks it for the table's texts, and the
// table is a member that is gone before the QWidget part is destroyed.
MainWindow::~MainWindow() {
  delete placement_keeper_;
  delete centralWidget();
  delete model_;
}

void MainWindow::CreateParts() {
  setObjectName(QStringLiteral("main_window"));
  setWindowTitle(QStringLiteral("Tavrin"));
  setFont(WindowFont());
  setAcceptDrops(true);

  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  toolbar_ = new Toolbar(client);
  toolbar_->setObjectName(QStringLiteral("toolbar"));
  open_button_ = toolbar_->AddButton(QStringLiteral("Open wsjtx log"), 4, 84);
  open_button_->setObjectName(QStringLiteral("open_button"));
  save_button_ = toolbar_->AddButton(QStringLiteral("Save wsjtx_log.adi"), 88, 103);
  save_button_->setObjectName(QStringLiteral("save_button"));
  layout->addWidget(toolbar_);

  grid_ = new QTableView(client);
  grid_->setObjectName(QStringLiteral("grid"));
  layout->addWidget(grid_);
  SetUpGrid();
  setCentralWidget(client);
  resize(kClientWidth, kClientHeight);
  // Set on each part as well: an application style sheet stops fonts from passing down.
  for (QWidget* part : std::initializer_list<QWidget*>{open_button_, save_button_, grid_,
                                                       grid_->horizontalHeader()}) {
    part->setFont(font());
  }

  placement_keeper_ = new PlacementKeeper(*this, kPlacementSection, ShowInErrorBox);
  placement_keeper_->setObjectName(QStringLiteral("placement_keeper"));

  log_dialog_ =
      new FileDialog(FileDialogRequest::Kind::kOpen,
                     {QStringLiteral("wsjtx.log (wsjtx.log)"), QStringLiteral("All files (*)")},
                     QString(), dialogs_, this);
  log_dialog_->setObjectName(QStringLiteral("log_dialog"));
  adif_dialog_ = new FileDialog(
      FileDialogRequest::Kind::kSave,
      {QStringLiteral("wsjtx_log.adi (wsjtx_log.adi)"), QStringLiteral("All files (*)")},
      QStringLiteral("wsjtx_log.adi"), dialogs_, this);
  adif_dialog_->setObjectName(QStringLiteral("adif_dialog"));

  // Queued, so that a command runs after the click has been handled in full.
  connect(
      open_button_, &QToolButton::clicked, this, [this] { Guarded([this] { Open(); }); },
      Qt::QueuedConnection);
  connect(
      save_button_, &QToolButton::clicked, this, [this] { Guarded([this] { Save(); }); },
      Qt::QueuedConnection);
}

void MainWindow::SetUpGrid() {
  QTableView& grid = *grid_;
  model_ = new QsoTableModel(table_, this);
  grid.setHorizontalHeader(new TitleHeader(&grid));
  grid.setModel(model_);
  grid.setItemDelegate(new GridDelegate(&grid));

  QHeaderView& rows = *grid.verticalHeader();
  rows.hide();
  rows.setMinimumSectionSize(1);
  rows.setDefaultSectionSize(GridDelegate::kCellHeight);
  rows.setSectionResizeMode(QHeaderView::Fixed);

  grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid.setSelectionBehavior(QAbstractItemView::SelectRows);
  grid.setSelectionMode(QAbstractItemView::ContiguousSelection);
  grid.setSortingEnabled(false);
  grid.setDragDropMode(QAbstractItemView::NoDragDrop);
  grid.setWordWrap(false);
  grid.setCornerButtonEnabled(false);
  grid.setShowGrid(true);
  grid.setFocusPolicy(Qt::ClickFocus);
  grid.setTabKeyNavigation(false);
}

void MainWindow::ChangeTable(const std::function<void(QsoTable&)>& change) {
  QsoTableModel::Change bracket(*model_);
  change(table_);
}

void MainWindow::OpenLog(const QString& file_name) {
  const std::filesystem::path file = ToPath(file_name);
  Findings found;
  std::optional<Error> nothing_read;
  {
    const BusyCursor busy;
    try {
      ChangeTable([&](QsoTable& table) {
        LogLineReader reader(file, code_page_, LogLineReader::kSliceBytes,
                             LogLineReader::Opens::kFilesOnly);
        LoadLog(reader, table, found);
      });
    } catch (const NoQsoLinesError& error) {
      nothing_read =
          NamingFileError(error.message() + u". The log \"", file, u"\" " + error.Content());
    }
    if (!nothing_read) {
      // The QSOs that fail are said at Save, which stops there.
      found.Add(CheckQsos(table_, code_page_, locale_));
      open_log_ = IdentityOfFile(file);
      // A new log starts at its first rows, with nothing selected.
      grid_->selectionModel()->clear();
      grid_->scrollToTop();
      grid_->horizontalScrollBar()->setValue(0);
    }
  }
  // What the log lost comes first, also where nothing of it could be read.
  const QString notes = NotesOf(found, file);
  if (!notes.isEmpty()) dialogs_.ShowMessage(this, DamagedLogBox(notes));
  if (nothing_read) throw *nothing_read;
}

void MainWindow::OpenLogLater(const QString& file_name, const QStringList& not_opened) {
  QMetaObject::invokeMethod(
      this,
      [this, file_name, not_opened] {
        Guarded([&] { OpenLog(file_name); });
        if (not_opened.isEmpty()) return;
        QStringList shown;
        for (const QString& name : not_opened) shown << ShownName(ToPath(name).native());
        dialogs_.ShowMessage(this, NotOpenedBox(shown));
      },
      Qt::QueuedConnection);
}

void MainWindow::Open() {
  log_dialog_->SetStartFolder(StartFolder(StartFolderEnvironment::FromProcess()));
  if (!log_dialog_->Ask()) return;
  OpenLog(log_dialog_->FileName());
}

void MainWindow::ExportTo(ByteSink& sink) {
  TableQsos qsos(table_);
  ExportOptions save(code_page_);
  save.locale = locale_;
  save.logbook_checks = false;  // said at Open
  ExportAdif(qsos, sink, save).ThrowFailure();
}

void MainWindow::Save() {
  // Converted before the dialog, so that a QSO that fails ends the command before it asks
  // anything; the bytes wait in a spool until the file is chosen. Where the spool cannot
  // spill into a full temporary folder, the conversion runs again, straight into the file.
  std::optional<Spool> adif(std::in_place);
  try {
    const BusyCursor busy;
    ExportTo(*adif);
  } catch (const NothingToConvertError&) {
    dialogs_.ShowMessage(this, NothingToConvertBox());
    return;
  } catch (const ConversionError& failure) {
    SelectQso(failure.row());
    throw;
  } catch (const WriteError&) {
    adif.reset();
  }
  adif_dialog_->SetStartFolder(StartFolder(StartFolderEnvironment::FromProcess()));
  if (!adif_dialog_->Ask()) return;
  const std::filesystem::path target = ToPath(adif_dialog_->FileName());
  if (open_log_ && IdentityOfFile(target) == open_log_) throw OverwritesTheLogError(&target);
  if (std::error_code unknown; std::filesystem::exists(target, unknown)) {
    const auto answer = static_cast<ExistingFileAnswer>(
        dialogs_.AskQuestion(this, ExistingFileQuestion(ShownName(target.filename().native()))));
    if (answer == ExistingFileAnswer::kCancel) return;
    if (answer == ExistingFileAnswer::kAddMissing) {
      AddMissingQsos(target);
      return;
    }
  }
  const BusyCursor busy;
  try {
    AtomicFile file(target);
    if (adif) {
      adif->CopyTo(file);
    } else {
      ExportTo(file);
    }
    file.Commit();
  } catch (const WriteError& error) {
    throw WriteFailure(target, error);
  }
}

// Rewrites the file with every record it holds and then the QSOs of the table it lacks; with none
// lacking, the file is left as it was.
void MainWindow::AddMissingQsos(const std::filesystem::path& target) {
  MergeOutcome merged;
  {
    const BusyCursor busy;
    TableQsos qsos(table_);
    try {
      merged = tavrin::AddMissingQsos(qsos, target, locale_, code_page_);
    } catch (const WriteError& error) {
      throw WriteFailure(target, error);
    }
  }
  QStringList unread;
  for (const UnreadRecord& record : merged.unread) {
    unread << QStringLiteral("Line %1: %2").arg(record.line).arg(ToQString(record.reason));
  }
  dialogs_.ShowMessage(this, AddedQsosBox(ShownName(target.filename().native()), merged.kept,
                                          merged.added.size(), unread.join(u'\n')));
}

// `number` counts the QSOs from 1, as the conversion does.
void MainWindow::SelectQso(int number) {
  const int row = number - 1;
  if (row < 0 || row >= table_.RowCount()) return;
  grid_->selectRow(row);
  grid_->scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtCenter);
}

void MainWindow::changeEvent(QEvent* event) {
  // The conversions read the regional settings; take them afresh when the system changes them.
  if (event->type() == QEvent::LocaleChange) {
    Guarded([this] { locale_ = LocaleSettings::FromEnvironment(); });
  }
  QMainWindow::changeEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  QStringList files = DroppedFiles(event->mimeData());
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  // Read once the drop is complete, so the dragging program is not kept waiting.
  const QString first = files.takeFirst();
  OpenLogLater(first, files);
}

}  // namespace tavrin::ui
