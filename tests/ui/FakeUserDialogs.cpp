/*
 * Stands in for the user: a call records its request, counts it if the busy cursor is up, and then
 * file dialogs and questions take their result from the front of a queue.
 */
#include "FakeUserDialogs.h"

namespace tavrin::ui::test {

std::optional<QString> FakeUserDialogs::RunFileDialog(QWidget*, const FileDialogRequest& request) {
  file_dialogs.push_back(request);
  if (BusyCursorShown()) ++shown_while_busy;
  if (answers.empty()) return std::nullopt;
  const QString answer = answers.front();
  answers.pop_front();
  // A queued null text cancels this one dialog; an empty text that is not null would be returned
  // as an answer.
  if (answer.isNull()) return std::nullopt;
  return answer;
}

void FakeUserDialogs::ShowMessage(QWidget*, const MessageBoxRequest& request) {
  messages.push_back(request);
  if (BusyCursorShown()) ++shown_while_busy;
}

int FakeUserDialogs::AskQuestion(QWidget*, const QuestionRequest& request) {
  questions.push_back(request);
  if (BusyCursorShown()) ++shown_while_busy;
  if (replies.empty()) return request.default_answer;
  const int reply = replies.front();
  replies.pop_front();
  return reply;
}

}  // namespace tavrin::ui::test
