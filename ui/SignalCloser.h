#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace tavrin::ui {

// Closes the window as its close button does when a termination signal comes (SIGTERM,
// SIGINT or SIGHUP: a shutdown, a logout, Ctrl+C), so that its placement is kept; once the
// window is gone, EndBySignal() ends the program by that signal. A signal that is ignored (as
// under nohup) stays ignored. One at a time.
class SignalCloser : public QObject {
  Q_OBJECT

 public:
  explicit SignalCloser(QWidget& window);
  ~SignalCloser() override;
  SignalCloser(const SignalCloser&) = delete;
  SignalCloser& operator=(const SignalCloser&) = delete;

  // The signal that closed the window, or 0.
  int Caught() const { return caught_; }

 private:
  void OnSignal();

  QWidget& window_;
  QSocketNotifier* notifier_;
  int caught_ = 0;
};

// Ends the process by `signal_number` with its default action, as if the signal had never been
// caught, so that the parent sees it in the exit status. Returns only for 0.
void EndBySignal(int signal_number);

}  // namespace tavrin::ui
