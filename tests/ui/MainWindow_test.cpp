/*
 * Drives the main window as a user would, through its commands, buttons and dropped files, while a
 * fake supplies the dialog answers and records the requests and boxes. A test gets a new fake,
 * window and temporary folder from init(), queues its answers before the command that takes them,
 * and then checks the table, the grid, the written files and what the fake recorded. Open and Save
 * called directly throw their failures to the test; through a button or a drop the failure ends in
 * the application's error box, which reaches the fake only while a GuardDialogs lives.
 */
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <vector>

#include "DropFiles.h"
#include "Error.h"
#include "FakeUserDialogs.h"
#include "FileDialog.h"
#include "MainWindow.h"
#include "PlacementKeeper.h"
#include "ProgsIniLocation.h"
#include "QsoTableModel.h"
#include "QtText.h"
#include "StartFolder.h"
#include "TavrinApplication.h"
#include "TestRegistry.h"
#include "Toolbar.h"
#include "WindowParts.h"
#include "convert/LocaleSettings.h"
#include "read/LogLayout.h"
#include "support/Environment.h"
#include "support/MessageOf.h"
#include "support/Messages.h"
#include "support/TempDir.h"

namespace tavrin::ui::test {
namespace {

const QString kFixtureLog = QStringLiteral(TAVRIN_UI_FIXTURES "/wsjtx.log");
// The number of QSOs in the fixture log. Tests also count on DL1XYZ as its first callsign and on
// MSK144 in column 7 of its last row, so a changed log needs those checks changed too.
constexpr int kFixtureQsos = 14;

// A log of `lines` QSOs whose line `bad_line` holds a date that cannot be converted.
QByteArray LogWithBadDate(int lines, int bad_line) {
  QByteArray log;
  for (int line = 1; line <= lines; ++line) {
    const QByteArray date = line == bad_line ? "2026-1x-28" : "2026-11-28";
    log += date + ",17:02:15,2026-11-28,17:03:45,DL" + QByteArray::number(line) +
           "XYZ,JO62,14.074812,FT8,-12,-08,25,,Klaus\n";
  }
  return log;
}

// Whether two colours differ by at most `tolerance` in each channel.
bool Near(QColor actual, QColor expected, int tolerance = 14) {
  // The tolerance absorbs the step between a gradient's end colour and the pixel sampled a little
  // inside it. With the default, an expected green of 0xE6 (230) accepts 216 to 244. Alpha is not
  // compared.
  return std::abs(actual.red() - expected.red()) <= tolerance &&
         std::abs(actual.green() - expected.green()) <= tolerance &&
         std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// Takes a const window yet returns a grid that can be changed, which the tests use to select rows
// and to scroll.
QTableView& Grid(const MainWindow& window) { return PartOf<QTableView>(window, "grid"); }
const FileDialog& LogDialog(const MainWindow& window) {
  return PartOf<FileDialog>(window, "log_dialog");
}
const FileDialog& AdifDialog(const MainWindow& window) {
  return PartOf<FileDialog>(window, "adif_dialog");
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dialogs_ = std::make_unique<FakeUserDialogs>();
    // The window keeps using the fake it is given, so the fake is made first. A fixed code page
    // keeps these tests independent of the language of the machine they run on.
    window_ = std::make_unique<MainWindow>(*dialogs_, CodePage("windows-1252"));
    temp_ = std::make_unique<QTemporaryDir>();
    // Qt Test does not run the test function when a check in init() fails, so no test works with a
    // folder that could not be made.
    QVERIFY(temp_->isValid());
  }

  void cleanup() {
    // The window goes first: its destruction can still bring up a box, so the dialogs must outlive
    // it.
    window_.reset();
    dialogs_.reset();
    temp_.reset();
  }

  void FreshWindowLayout() {
    MainWindow& window = *window_;
    QCOMPARE(window.windowTitle(), QStringLiteral("Tavrin"));
    QCOMPARE(window.size(), QSize(530, 372));
    QCOMPARE(window.font().pixelSize(), 11);
    QCOMPARE(window.font().family(), QStringLiteral("Tahoma"));

    QCOMPARE(PartOf<Toolbar>(window, "toolbar").height(), 29);
    const QToolButton& open = PartOf<QToolButton>(window, "open_button");
    const QToolButton& save = PartOf<QToolButton>(window, "save_button");
    QCOMPARE(open.text(), QStringLiteral("Open wsjtx log"));
    QCOMPARE(open.geometry().topLeft(), QPoint(4, 2));
    QCOMPARE(open.width(), 84);
    QCOMPARE(save.text(), QStringLiteral("Save wsjtx_log.adi"));
    // The buttons touch: the first starts at 4 and is 84 wide, so the second starts at 88.
    QCOMPARE(save.geometry().topLeft(), QPoint(88, 2));
    QCOMPARE(save.width(), 103);
    QCOMPARE(open.focusPolicy(), Qt::NoFocus);
    QCOMPARE(save.focusPolicy(), Qt::NoFocus);

    const QTableView& grid = Grid(window);
    QCOMPARE(grid.columnWidth(0), 78);
    QCOMPARE(grid.columnWidth(12), 78);
    // Row 0 exists before a log is opened, because the model shows one blank row for an empty
    // table.
    QCOMPARE(grid.rowHeight(0), 22);
    QCOMPARE(grid.horizontalHeader()->height(), 22);
    QCOMPARE(grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QVERIFY(!grid.horizontalHeader()->sectionsClickable());
    QVERIFY(!grid.isSortingEnabled());
    QCOMPARE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(grid.selectionMode(), QAbstractItemView::ContiguousSelection);
    // A bit test, not a comparison: the grid may still take focus by a click, but a policy that
    // contains the tab bit, such as StrongFocus, fails.
    QVERIFY(!(grid.focusPolicy() & Qt::TabFocus));
    // The window has not been shown, so isVisible() would be false for both headers. isVisibleTo()
    // tells whether they would appear once the window does.
    QVERIFY(!grid.verticalHeader()->isVisibleTo(&window));
    QVERIFY(grid.horizontalHeader()->isVisibleTo(&window));

    QCOMPARE(LogDialog(window).FileName(), QString());
    QCOMPARE(AdifDialog(window).FileName(), QStringLiteral("wsjtx_log.adi"));
  }

  // The title row and the selected rows are painted with their gradients, top to bottom.
  void TitleRowAndSelectionGradients() {
    MainWindow& window = *window_;
    QTableView& grid = Grid(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // No log is needed here, as the blank row of the empty table can be selected and painted like
    // another.
    grid.selectRow(0);
    const QRect cell = grid.visualRect(grid.model()->index(0, 1));
    const QImage cells = grid.viewport()->grab().toImage();
    const QImage titles = grid.horizontalHeader()->grab().toImage();
    // One x serves both images, since the title row and the cells share their horizontal positions
    // while the grid is not scrolled.
    const int x = cell.left() + 3;
    QVERIFY(Near(cells.pixelColor(x, cell.top() + 1), QColor(0xFB, 0xE6, 0x94)));
    // QRect::bottom() is the last pixel row inside the cell, so this samples two rows above it. In
    // the title image the last row is height() - 1, which makes height() - 3 the same distance
    // from its end.
    QVERIFY(Near(cells.pixelColor(x, cell.bottom() - 2), QColor(0xEE, 0x95, 0x15)));
    QVERIFY(Near(titles.pixelColor(x, 1), QColor(0xCB, 0xE1, 0xFC)));
    QVERIFY(Near(titles.pixelColor(x, titles.height() - 3), QColor(0x7D, 0xA5, 0xE0)));
  }

  // The titles are the grid's header whatever the table holds; the grid's rows are the QSOs,
  // the first QSO at the top. (The counts the grid shows follow the model, whose own test goes
  // through them.)
  void TheHeaderShowsTheTitlesAndTheRowsTheQsos() {
    MainWindow& window = *window_;
    const QTableView& grid = Grid(window);
    // Seventeen values where a plain log line has thirteen: SAT stands at index 13 and 435.1 at
    // index 16. The model must widen to 17 columns, with FREQ_RX as the title of the last one.
    const std::vector<TextView> satellite = {u"2026-11-28", u"",    u"", u"", u"DL1XYZ", u"",
                                             u"",           u"",    u"", u"", u"",       u"",
                                             u"",           u"SAT", u"", u"", u"435.1"};
    window.ChangeTable([&](QsoTable& table) {
      for (int qso = 0; qso < 6; ++qso) table.AddRow(satellite, qso + 1);
    });
    QVERIFY(grid.horizontalHeader()->isVisibleTo(&window));
    QCOMPARE(grid.model()->columnCount(), 17);
    QCOMPARE(grid.model()->rowCount(), 6);
    QCOMPARE(grid.model()->index(0, kDateOn).data().toString(), QStringLiteral("2026-11-28"));
    QCOMPARE(grid.model()->headerData(16, Qt::Horizontal).toString(), QStringLiteral("FREQ_RX"));

    window.ChangeTable([](QsoTable& table) { table = QsoTable(); });
    QVERIFY(grid.horizontalHeader()->isVisibleTo(&window));
    // With no QSOs the model still has one blank row, so its rowCount() is 1 where
    // Table().RowCount() is 0. Tests that expect an empty window therefore ask the table, not the
    // grid.
    QCOMPARE(grid.model()->rowCount(), 1);
    QCOMPARE(grid.model()->index(0, 0).data().toString(), QString());
  }

  void OpenReadsTheChosenLog() {
    MainWindow& window = *window_;
    // Assigning replaces the whole queue, so answers left from an earlier step cannot reach this
    // dialog.
    dialogs_->answers = {kFixtureLog};
    window.Open();

    QCOMPARE(window.Table().RowCount(), kFixtureQsos);
    QCOMPARE(Grid(window).model()->rowCount(), kFixtureQsos);
    QCOMPARE(Grid(window).model()->index(0, kCallsign).data().toString(), QStringLiteral("DL1XYZ"));
    QCOMPARE(Grid(window).model()->index(kFixtureQsos - 1, 7).data().toString(),
             QStringLiteral("MSK144"));
    QCOMPARE(LogDialog(window).FileName(), kFixtureLog);

    QCOMPARE(dialogs_->file_dialogs.size(), std::size_t{1});
    const FileDialogRequest& request = dialogs_->file_dialogs[0];
    QCOMPARE(request.kind, FileDialogRequest::Kind::kOpen);
    QCOMPARE(request.filters, QStringList({QStringLiteral("wsjtx.log (wsjtx.log)"),
                                           QStringLiteral("All files (*)")}));
    QCOMPARE(request.file_name, QString());
    // The expected folder is computed from the same process environment the window sees, so the
    // check holds on any machine.
    QCOMPARE(request.start_folder, StartFolder(StartFolderEnvironment::FromProcess()));
    QVERIFY(dialogs_->messages.empty());
  }

  // A log from a Windows station opens with its names read in the Windows code page of the
  // user's language, without a box.
  void OpenReadsLinesThatAreNotUtf8InTheUsersWindowsCodePage() {
    // The environment must be set before CodePage::System() is asked, and the window from init()
    // has a fixed code page, so this test makes its own. The order of the three locals also
    // matters at the end: the window is destroyed before its dialogs, and the environment is
    // restored last.
    const tavrin::test::ScopedEnvironment environment({{"LC_ALL", "C.UTF-8"}});
    FakeUserDialogs dialogs;
    MainWindow window(dialogs, CodePage::System());
    const QString log = temp_->filePath(QStringLiteral("wsjtx.log"));
    // The byte E9 would start a three-byte UTF-8 sequence, but a carriage return follows it, so
    // the line cannot be UTF-8. In windows-1252 that byte is é.
    tavrin::test::WriteBytes(
        ToPath(log),
        "2023-01-01,10:00:00,2023-01-01,10:01:00,EA1ABC,IN52,14.074,FT8,-10,-12,100,"
        "hola,Jos\xE9\r\n");
    dialogs.answers = {log};
    window.Open();
    QCOMPARE(Grid(window).model()->index(0, kName).data().toString(), QStringLiteral("José"));
    QVERIFY(dialogs.messages.empty());
  }

  void CancelledOpenChangesNothing() {
    MainWindow& window = *window_;
    dialogs_->answers = {kFixtureLog, kCancel};
    window.Open();
    // The spy is attached after the first Open, whose own reset would otherwise be counted; what
    // remains is what the cancelled one causes.
    QSignalSpy resets(&window.Model(), &QAbstractItemModel::modelReset);
    window.Open();

    QCOMPARE(resets.count(), 0);
    QCOMPARE(window.Table().RowCount(), kFixtureQsos);
    QCOMPARE(LogDialog(window).FileName(), kFixtureLog);
    // The second dialog presets the name the first returned.
    QCOMPARE(dialogs_->file_dialogs.at(1).file_name, kFixtureLog);
  }

  void FailedOpenThrowsTheReadersErrorAndKeepsTheTable() {
    MainWindow& window = *window_;
    const QString missing = temp_->filePath(QStringLiteral("missing.log"));
    dialogs_->answers = {kFixtureLog, missing};
    window.Open();
    // MessageOf turns the exception that leaves Open into its text, so the failure can be compared
    // without the error box.
    const QString message = QString::fromStdString(tavrin::test::MessageOf([&] { window.Open(); }));
    QVERIFY2(message.startsWith("Cannot open file \"" + missing + "\". "), qPrintable(message));
    QCOMPARE(window.Table().RowCount(), kFixtureQsos);
    QCOMPARE(Grid(window).model()->rowCount(), kFixtureQsos);
    // The dialog remembers the chosen name as soon as it returns, before the read is tried, while
    // the table changes only after a read that worked. So the name is the missing file's and the
    // 14 QSOs are still the fixture's.
    QCOMPARE(LogDialog(window).FileName(), missing);
  }

  // Through the button and the error guard: the reader's message in the top-level box.
  void FailedOpenShowsTheErrorBox() {
    // Without this the error box would not reach the fake, since the application shows it and not
    // the window.
    GuardDialogs guard(*dialogs_);
    MainWindow& window = *window_;
    window.show();
    const QString missing = temp_->filePath(QStringLiteral("missing.log"));
    dialogs_->answers = {missing};
    QTest::mouseClick(&PartOf<QToolButton>(window, "open_button"), Qt::LeftButton);
    QTRY_COMPARE(dialogs_->messages.size(), std::size_t{1});

    const MessageBoxRequest& box = dialogs_->messages[0];
    QCOMPARE(box.caption, TavrinApplication::Instance()->Title());
    QCOMPARE(box.icon, MessageBoxRequest::Icon::kError);
    QCOMPARE(box.button, QString());
    QVERIFY2(box.text.startsWith("Cannot open file \"" + missing + "\". "), qPrintable(box.text));
    // The system's reason ends in "directory" and the box adds the full stop. The next check makes
    // sure it adds just one.
    QVERIFY2(box.text.endsWith("directory."), qPrintable(box.text));
    QVERIFY(!box.text.endsWith(".."));
    QCOMPARE(window.Table().RowCount(), 0);
  }

  void SaveWritesTheAdifFileAndRemembersItsName() {
    MainWindow& window = *window_;
    dialogs_->answers = {kFixtureLog};
    window.Open();
    // A name without an extension: the file is read back under exactly this name, so none may be
    // added to it.
    const QString output = temp_->filePath(QStringLiteral("mylog"));
    // The fixture's name was taken by Open, so these two answers serve the two Saves below, one
    // each.
    dialogs_->answers = {output, output};
    window.Save();

    const QByteArray written = QByteArray::fromStdString(tavrin::test::ReadBytes(ToPath(output)));
    QVERIFY(written.startsWith("WSJT-X ADIF Export\r\n<eoh>\r\n"));
    QCOMPARE(written.count("<eor>\r\n"), kFixtureQsos);
    QVERIFY(written.contains("<call:6>DL1XYZ"));

    // Request 0 belongs to Open, so the Saves are requests 1 and 2.
    const FileDialogRequest& first = dialogs_->file_dialogs.at(1);
    QCOMPARE(first.kind, FileDialogRequest::Kind::kSave);
    QCOMPARE(first.filters, QStringList({QStringLiteral("wsjtx_log.adi (wsjtx_log.adi)"),
                                         QStringLiteral("All files (*)")}));
    QCOMPARE(first.file_name, QStringLiteral("wsjtx_log.adi"));

    // A second Save offers the first one's name and writes the same file again.
    QVERIFY(QFile::remove(output));
    window.Save();
    QCOMPARE(dialogs_->file_dialogs.at(2).file_name, output);
    QCOMPARE(QByteArray::fromStdString(tavrin::test::ReadBytes(ToPath(output))), written);
    QVERIFY(dialogs_->messages.empty());
  }

  void CancelledSaveWritesNothing() {
    MainWindow& window = *window_;
    dialogs_->answers = {kFixtureLog, kCancel};
    window.Open();
    const QString existing = temp_->filePath(QStringLiteral("wsjtx_log.adi"));
    // The file has the name the dialog offers, so a Save that went ahead with that name in this
    // folder would overwrite these bytes.
    tavrin::test::WriteBytes(ToPath(existing), "keep me");
    window.Save();
    QCOMPARE(QByteArray::fromStdString(tavrin::test::ReadBytes(ToPath(existing))),
             QByteArray("keep me"));
    QCOMPARE(QDir(temp_->path()).entryList(QDir::Files), QStringList{"wsjtx_log.adi"});
    QCOMPARE(AdifDialog(window).FileName(), QStringLiteral("wsjtx_log.adi"));
    // One request from Open and one from Save: the save dialog did come up, and its cancelling is
    // what stopped the write.
    QCOMPARE(dialogs_->file_dialogs.size(), std::size_t{2});
  }

  void NothingToConvertShowsTheWarningAndNoDialog() {
    // A new window has no QSOs, and Save finds this out before asking for a name. The warning goes
    // to the dialogs the window was given, so no GuardDialogs is needed here.
    window_->Save();
    QVERIFY(dialogs_->file_dialogs.empty());
    QCOMPARE(dialogs_->messages.size(), std::size_t{1});
    const MessageBoxRequest& box = dialogs_->messages[0];
    QCOMPARE(box.caption, QStringLiteral("Warning"));
    QCOMPARE(box.text, QString::fromStdString(tavrin::test::kNothingToConvert));
    QCOMPARE(box.icon, MessageBoxRequest::Icon::kWarning);
    QCOMPARE(box.button, QString());
  }

  void ConversionErrorSelectsAndShowsTheFailingRow() {
    MainWindow& window = *window_;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString log = temp_->filePath(QStringLiteral("wsjtx.log"));
    // At 22 pixels a row, row 45 starts 968 pixels down, far below the end of a window 372 high.
    // It can be in view only if the failed Save scrolled to it.
    tavrin::test::WriteBytes(ToPath(log), LogWithBadDate(60, 45).toStdString());
    // The second name is queued but must not be taken: the conversion fails before the save
    // dialog, which leaves one request in all and no output file.
    dialogs_->answers = {log, temp_->filePath(QStringLiteral("out.adi"))};
    window.Open();

    try {
      window.Save();
      QFAIL("a bad date did not fail the Save");
    } catch (const ConversionError& failure) {
      // The error counts rows from 1 and the model from 0, so row 45 here is index 44 in the grid
      // below.
      QCOMPARE(failure.row(), 45);
      QVERIFY(
          QString::fromStdU16String(failure.message()).endsWith("is not a valid integer value"));
    }
    QCOMPARE(dialogs_->file_dialogs.size(), std::size_t{1});
    QVERIFY(!QFile::exists(temp_->filePath(QStringLiteral("out.adi"))));

    const QTableView& grid = Grid(window);
    const QModelIndexList selected = grid.selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected[0].row(), 44);
    QCOMPARE(grid.model()->index(44, kCallsign).data().toString(), QStringLiteral("DL45XYZ"));
    QVERIFY(grid.viewport()->rect().contains(grid.visualRect(grid.model()->index(44, kCallsign))));
  }

  // A log opened after another starts at its first rows, with nothing selected: the grid does
  // not keep the place it had in the log before.
  void ANewLogShowsItsFirstRowsWithNothingSelected() {
    MainWindow& window = *window_;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString first = temp_->filePath(QStringLiteral("first.log"));
    // The bad dates do not matter in this test: opening keeps the text as it is, and a date is
    // converted only by Save.
    tavrin::test::WriteBytes(ToPath(first), LogWithBadDate(300, 290).toStdString());
    window.OpenLog(first);
    QTableView& grid = Grid(window);
    grid.selectRow(280);
    grid.scrollToBottom();
    // A precondition: if the grid had not scrolled, finding it at 0 later would prove nothing.
    QVERIFY(grid.verticalScrollBar()->value() > 0);

    const QString second = temp_->filePath(QStringLiteral("second.log"));
    // Two hundred rows of 22 pixels are 4400 pixels, so the second log can scroll as well. The 0
    // below is then a true return to the top and not the only position there is.
    tavrin::test::WriteBytes(ToPath(second), LogWithBadDate(200, 150).toStdString());
    window.OpenLog(second);
    QCOMPARE(grid.verticalScrollBar()->value(), 0);
    QCOMPARE(grid.horizontalScrollBar()->value(), 0);
    QVERIFY(grid.selectionModel()->selectedIndexes().isEmpty());
    // The current cell is kept apart from the selection, and arrow keys start from it, so clearing
    // the selection alone would not be enough.
    QVERIFY(!grid.currentIndex().isValid());
  }

  // Reading or writing a large log keeps the event loop waiting, so the busy cursor shows while
  // a log is read or written, and only then: never under a dialog or box, and never after the
  // command, whether it ends well or fails.
  void BusyCursorWhileALogIsReadOrWritten() {
    GuardDialogs guard(*dialogs_);
    MainWindow& window = *window_;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    std::vector<bool> busy_at_change;
    // The reset happens while Open is at work, which makes it the moment to look at the cursor.
    // Later changes can add to the list too, so it is compared right after the first Open; a
    // single true also proves that there was one reset.
    connect(&window.Model(), &QAbstractItemModel::modelReset,
            [&] { busy_at_change.push_back(BusyCursorShown()); });

    dialogs_->answers = {kFixtureLog};
    window.Open();
    QCOMPARE(busy_at_change, std::vector<bool>{true});
    // Stricter than asking BusyCursorShown(): override cursors form a stack, and one left over of
    // another shape would fail this too.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    const QString missing = temp_->filePath(QStringLiteral("missing.log"));
    dialogs_->answers = {missing};
    QVERIFY(!tavrin::test::MessageOf([&] { window.Open(); }).empty());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    const QString output = temp_->filePath(QStringLiteral("out.adi"));
    dialogs_->answers = {output};
    window.Save();
    QVERIFY(QFile::exists(output));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    // A write that fails, through the button: the error box comes up with the cursor restored.
    dialogs_->answers = {temp_->filePath(QStringLiteral("no/out.adi"))};
    // The folder "no" does not exist, so the file cannot be created. The dialog has returned by
    // then, and the failure comes in the writing itself.
    QTest::mouseClick(&PartOf<QToolButton>(window, "save_button"), Qt::LeftButton);
    QTRY_COMPARE(dialogs_->messages.size(), std::size_t{1});
    QVERIFY(dialogs_->messages[0].text.startsWith(QStringLiteral("Cannot create file")));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    const QString bad = temp_->filePath(QStringLiteral("bad.log"));
    tavrin::test::WriteBytes(ToPath(bad), LogWithBadDate(3, 2).toStdString());
    dialogs_->answers = {bad};
    window.Open();
    // No answer is queued for this Save, because the bad date stops it before the dialog.
    QVERIFY(!tavrin::test::MessageOf([&] { window.Save(); }).empty());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    window.ChangeTable([](QsoTable& table) { table = QsoTable(); });
    window.Save();
    QCOMPARE(dialogs_->messages.back().text,
             QString::fromStdString(tavrin::test::kNothingToConvert));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    // The five are the fixture, the missing log, the two saves to out.adi and no/out.adi, and the
    // bad log. The last two Saves ended before a dialog.
    QCOMPARE(dialogs_->file_dialogs.size(), std::size_t{5});
    // Covers boxes as well as dialogs, since the fake adds to this count in both cases.
    QCOMPARE(dialogs_->shown_while_busy, 0);
  }

  void DroppedFileOpensLikeOpen() {
    MainWindow& window = *window_;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(DropFile(window, kFixtureLog));
    // An accepted drop only schedules the reading, so the table is polled until the event loop has
    // done it.
    QTRY_COMPARE(window.Table().RowCount(), kFixtureQsos);
    QVERIFY(dialogs_->file_dialogs.empty());
  }

  // The log is read after the drop, from the event loop: its failure shows the error box
  // there and the window goes on with the table it had.
  void AFailedDropShowsTheErrorBox() {
    GuardDialogs guard(*dialogs_);
    MainWindow& window = *window_;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString missing = temp_->filePath(QStringLiteral("missing.log"));
    QVERIFY(DropFile(window, missing));
    QTRY_COMPARE(dialogs_->messages.size(), std::size_t{1});

    const MessageBoxRequest& box = dialogs_->messages[0];
    QCOMPARE(box.caption, TavrinApplication::Instance()->Title());
    QCOMPARE(box.icon, MessageBoxRequest::Icon::kError);
    QVERIFY2(box.text.startsWith("Cannot open file \"" + missing + "\". "), qPrintable(box.text));
    QCOMPARE(window.Table().RowCount(), 0);
    // A second drop on the same window shows that the failed one left it able to read a log; the
    // count of boxes must stay at one.
    QVERIFY(DropFile(window, kFixtureLog));
    QTRY_COMPARE(window.Table().RowCount(), kFixtureQsos);
    QCOMPARE(dialogs_->messages.size(), std::size_t{1});
  }

  // The test program's folder can be written: a build run from where it was built keeps the
  // file there, while one built for the package keeps it in the settings home all the same.
  void KeepsItsPlacementWhereItsBuildChose() {
    tavrin::test::TempDir dir;
    const std::string config = (dir / "config").string();
    // In force before the window is made, so that the keeper's choice of folder can see it. The
    // window is never shown, as only the chosen file name is checked.
    const tavrin::test::ScopedEnvironment environment{{"XDG_CONFIG_HOME", config.c_str()}};
    const MainWindow window(*dialogs_, CodePage::System());

    const QString beside =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Progs.ini"));
    const QString in_config_home =
        QString::fromStdString((dir / "config" / "Tavrin" / "Progs.ini").string());
    const bool portable = BuiltProgsIniPlace() == ProgsIniPlace::kBesideProgramWhenWritable;
    QCOMPARE(QString::fromStdString(
                 PartOf<PlacementKeeper>(window, "placement_keeper").IniFileName().string()),
             portable ? beside : in_config_home);
  }

  // Save converts with the window's own settings, given when it is made, until the system
  // announces a change; from then on with those the environment names. A time separator no
  // locale has tells them apart: "17#02#15" is a time with it and none without.
  void SaveConvertsWithTheSettingsOfTheLastLocaleChange() {
    const tavrin::test::ScopedEnvironment environment({{"LC_ALL", "C"}});
    // The given settings differ from the environment's in the time separator alone, so the outcome
    // of a Save tells which of the two it used.
    LocaleSettings given = LocaleSettings::FromEnvironment();
    given.time_separator = u'#';
    FakeUserDialogs dialogs;
    MainWindow window(dialogs, CodePage("utf-8"), given);
    QCOMPARE(window.Locale(), given);
    const QString log = temp_->filePath(QStringLiteral("wsjtx.log"));
    tavrin::test::WriteBytes(
        ToPath(log), "2026-11-28,17#02#15,2026-11-28,17#03#45,DL1XYZ,JO62,14.074,FT8,,,,,\n");
    const QString output = temp_->filePath(QStringLiteral("out.adi"));
    // Two answers are enough for the whole test: the Save after the locale change fails in the
    // conversion and asks for no name.
    dialogs.answers = {log, output};
    window.Open();
    window.Save();
    QVERIFY(QByteArray::fromStdString(tavrin::test::ReadBytes(ToPath(output)))
                .contains("<time_on:6>170215"));

    QEvent locale_change(QEvent::LocaleChange);
    // sendEvent() delivers at once, so the window has taken the new settings before the next line
    // reads them.
    QCoreApplication::sendEvent(&window, &locale_change);
    QCOMPARE(window.Locale(), LocaleSettings::FromEnvironment());
    QCOMPARE(tavrin::test::MessageOf([&] { window.Save(); }),
             std::string("'17#02#15' is not a valid time"));
    QVERIFY(dialogs.messages.empty());
  }

 private:
  // Declared before the window so that it is destroyed after it, even if cleanup() has not run.
  std::unique_ptr<FakeUserDialogs> dialogs_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<QTemporaryDir> temp_;
};

TAVRIN_UI_TEST(MainWindowTest)

}  // namespace tavrin::ui::test

#include "MainWindow_test.moc"
