// Measures the window on a large log, offscreen:
//   - the time from the start of LoadLog until the grid has painted its first screen,
//   - the process's peak resident memory after that open,
//   - the time to scroll to the last row and to select a range of rows, each until painted.
// Prints one line: open_seconds peak_bytes scroll_seconds select_seconds.
//
//   QT_QPA_PLATFORM=offscreen tavrin-windowbench wsjtx.log

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QTableView>
#include <cstdio>

#include "MainWindow.h"
#include "QsoTableModel.h"
#include "UserDialogs.h"
#include "read/LoadLog.h"

namespace {

using tavrin::ui::MainWindow;

// The bench opens its log directly; no dialog or box may appear.
class NoDialogs : public tavrin::ui::UserDialogs {
 public:
  std::optional<QString> RunFileDialog(QWidget*, const tavrin::ui::FileDialogRequest&) override {
    return std::nullopt;
  }
  void ShowMessage(QWidget*, const tavrin::ui::MessageBoxRequest& request) override {
    std::fprintf(stderr, "tavrin-windowbench: %s\n", qPrintable(request.text));
  }
  int AskQuestion(QWidget*, const tavrin::ui::QuestionRequest& request) override {
    return request.default_answer;
  }
};

// Counts the paint events of a widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

// Runs the event loop until the viewport has painted once more than `before`; the paint has
// finished when processEvents returns.
bool WaitForPaint(const PaintCounter& counter, int before) {
  QElapsedTimer guard;
  guard.start();
  while (counter.paints <= before) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (guard.elapsed() > 60000) return false;
  }
  return true;
}

long PeakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss * 1024L;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fputs("usage: tavrin-windowbench LOG\n", stderr);
    return 2;
  }
  const QString log = QString::fromLocal8Bit(argv[1]);
  NoDialogs dialogs;
  MainWindow window(dialogs, tavrin::CodePage("utf-8"));
  QTableView& grid = *window.findChild<QTableView*>(QStringLiteral("grid"));
  PaintCounter counter;
  QWidget& viewport = *grid.viewport();
  viewport.installEventFilter(&counter);
  window.show();
  if (!WaitForPaint(counter, 0)) return 1;

  QElapsedTimer timer;
  timer.start();
  int before = counter.paints;
  window.OpenLog(log);
  if (!WaitForPaint(counter, before)) return 1;
  const double open_seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  const long peak = PeakResidentBytes();
  if (window.Table().RowCount() < 2) {
    std::fputs("tavrin-windowbench: the log was not loaded\n", stderr);
    return 1;
  }

  timer.restart();
  before = counter.paints;
  grid.scrollToBottom();
  if (!WaitForPaint(counter, before)) return 1;
  const double scroll_seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;

  timer.restart();
  before = counter.paints;
  QAbstractItemModel& model = *grid.model();
  const QItemSelection rows(model.index(0, 0), model.index(model.rowCount() - 1, 0));
  grid.selectionModel()->select(rows,
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (!WaitForPaint(counter, before)) return 1;
  const double select_seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;

  std::printf("%.6f %ld %.6f %.6f\n", open_seconds, peak, scroll_seconds, select_seconds);
  return 0;
}
