#include "SignalCloser.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>

#include "write/TerminationSignals.h"

namespace tavrin::ui {
namespace {

// The handler's only way out: it writes the signal's number into a pipe that the event loop
// watches.
int signal_pipe[2] = {-1, -1};
struct sigaction previous[std::size(kTerminationSignals)];

extern "C" void WriteSignalNumber(int signal_number) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(signal_number);
  [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

SignalCloser::SignalCloser(QWidget& window) : window_(window) {
  if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    notifier_ = nullptr;
    return;
  }
  notifier_ = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &SignalCloser::OnSignal);
  struct sigaction action {};
  action.sa_handler = WriteSignalNumber;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kTerminationSignals); ++i) {
    ::sigaction(kTerminationSignals[i], nullptr, &previous[i]);
    if (previous[i].sa_handler != SIG_IGN) ::sigaction(kTerminationSignals[i], &action, nullptr);
  }
}

SignalCloser::~SignalCloser() {
  if (notifier_ == nullptr) return;
  for (std::size_t i = 0; i < std::size(kTerminationSignals); ++i) {
    if (previous[i].sa_handler != SIG_IGN)
      ::sigaction(kTerminationSignals[i], &previous[i], nullptr);
  }
  ::close(signal_pipe[0]);
  ::close(signal_pipe[1]);
  signal_pipe[0] = signal_pipe[1] = -1;
}

void SignalCloser::OnSignal() {
  unsigned char byte = 0;
  while (::read(signal_pipe[0], &byte, 1) == 1) {
    if (caught_ == 0) caught_ = byte;
  }
  if (caught_ == 0) return;
  // A box or dialog that is open is cancelled first, as its close button would; its own
  // event loop then ends. A second signal while the window closes changes nothing.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QDialog*>(top); dialog != nullptr && dialog->isVisible()) {
      dialog->reject();
    }
  }
  if (window_.isVisible()) window_.close();
  // Nothing queued meanwhile (a log to open, another box) runs any more.
  QCoreApplication::exit(0);
}

void EndBySignal(int signal_number) {
  if (signal_number == 0) return;
  ::signal(signal_number, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal_number);
  ::_exit(128 + signal_number);
}

}  // namespace tavrin::ui
