#include "FakeUserDialogs.h"

namespace tavrin::ui::test {

std::optional<QString> FakeUserDialogs::RunFileDialog(QWidget*, const FileDialogRequest& request) {
  file_dialogs.push_back(request);
  if (BusyCursorShown()) ++shown_while_busy;
  if (answers.empty()) return std::nullopt;
  const QString answer = answers.front();
  answers.pop_front();
  if (answer.isNull()) return std::nullopt;
  return answer;
}

void FakeUserDialogs::ShowMessage(QWidget*, const MessageBoxRequest& request) {
  messages.push_back(request);
  if (BusyCursorShown()) ++shown_while_busy;
}

}  // namespace tavrin::ui::test
