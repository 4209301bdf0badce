#pragma once

#include <QApplication>
#include <exception>
#include <memory>

namespace tavrin::ui {

class UserDialogs;

// The application object. Its title comes from the executable's name. The handlers catch
// their own failures (ErrorGuard.h); every event it delivers also runs under a last guard that
// shows a failure escaping a handler in the top-level error box, where Qt's frames can be
// unwound, and the program goes on.
class TavrinApplication : public QApplication {
  Q_OBJECT

 public:
  TavrinApplication(int& argc, char** argv);
  ~TavrinApplication() override;

  static TavrinApplication* Instance();

  const QString& Title() const { return title_; }

  // The dialogs the error box is shown with; the Qt ones until replaced. Not owned.
  UserDialogs& Dialogs() const { return *dialogs_; }
  void SetDialogs(UserDialogs* dialogs);

  // The top-level error box for a failure, owned by the window that is active.
  void ShowErrorBox(const std::exception_ptr& failure);

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  QString title_;
  std::unique_ptr<UserDialogs> own_dialogs_;
  UserDialogs* dialogs_;
};

}  // namespace tavrin::ui
