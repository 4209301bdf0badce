#pragma once

#include "UserDialogs.h"

namespace tavrin::ui {

// The dialogs and boxes as Qt shows them.
class QtUserDialogs : public UserDialogs {
 public:
  std::optional<QString> RunFileDialog(QWidget* owner, const FileDialogRequest& request) override;
  void ShowMessage(QWidget* owner, const MessageBoxRequest& request) override;
  int AskQuestion(QWidget* owner, const QuestionRequest& request) override;
};

}  // namespace tavrin::ui
