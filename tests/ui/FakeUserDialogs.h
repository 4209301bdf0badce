#pragma once

#include <QCursor>
#include <QGuiApplication>
#include <deque>
#include <vector>

#include "TavrinApplication.h"
#include "UserDialogs.h"

namespace tavrin::ui::test {

// Whether the program shows the busy cursor.
inline bool BusyCursorShown() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

// An answer of a file dialog: the user cancels.
inline const QString kCancel;

// Records every dialog and box instead of showing it. File dialogs return the queued answers
// in turn (kCancel, a null text: the user cancels); with no answer left they are cancelled.
// Questions take the queued replies in turn; with none left, the default, as Enter gives.
class FakeUserDialogs : public UserDialogs {
 public:
  std::optional<QString> RunFileDialog(QWidget* owner, const FileDialogRequest& request) override;
  void ShowMessage(QWidget* owner, const MessageBoxRequest& request) override;
  int AskQuestion(QWidget* owner, const QuestionRequest& request) override;

  std::deque<QString> answers;
  std::vector<FileDialogRequest> file_dialogs;
  std::vector<MessageBoxRequest> messages;
  std::deque<int> replies;
  std::vector<QuestionRequest> questions;
  int shown_while_busy = 0;  // dialogs and boxes that came up under the busy cursor
};

// Routes the error guard's box to the fake for the length of a test.
class GuardDialogs {
 public:
  explicit GuardDialogs(UserDialogs& dialogs) {
    TavrinApplication::Instance()->SetDialogs(&dialogs);
  }
  ~GuardDialogs() { TavrinApplication::Instance()->SetDialogs(nullptr); }
  GuardDialogs(const GuardDialogs&) = delete;
  GuardDialogs& operator=(const GuardDialogs&) = delete;
};

}  // namespace tavrin::ui::test
