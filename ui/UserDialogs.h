#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>

class QWidget;

namespace tavrin::ui {

// What a file dialog is asked to show.
struct FileDialogRequest {
  enum class Kind { kOpen, kSave };

  Kind kind = Kind::kOpen;
  QStringList filters;   // "display text (masks)", the first one selected
  QString start_folder;  // empty: wherever the platform starts
  QString file_name;     // preset name, possibly a full path; may be empty

  bool operator==(const FileDialogRequest&) const = default;
};

// A modal box with one button.
struct MessageBoxRequest {
  enum class Icon { kInformation, kWarning, kError };

  Icon icon = Icon::kError;
  QString caption;
  QString text;                    // shown as plain text, never as markup
  QString button;                  // empty: the standard "OK" button
  bool centred_on_screen = false;  // else over the window that is active

  bool operator==(const MessageBoxRequest&) const = default;
};

// A modal question with a button for each answer; Enter and Escape both choose the default.
struct QuestionRequest {
  QString caption;
  QString text;            // shown as plain text
  QStringList answers;     // the buttons' texts, in order
  int default_answer = 0;  // what Enter and Escape choose

  bool operator==(const QuestionRequest&) const = default;
};

// Everything the program asks the user, behind one seam so that the commands can run without
// modal windows.
class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // The name the user confirmed, or nothing when the dialog was cancelled.
  virtual std::optional<QString> RunFileDialog(QWidget* owner,
                                               const FileDialogRequest& request) = 0;

  // Returns once the user has closed the box.
  virtual void ShowMessage(QWidget* owner, const MessageBoxRequest& request) = 0;

  // The index of the answer the user chose.
  virtual int AskQuestion(QWidget* owner, const QuestionRequest& request) = 0;
};

// What Save asks when the chosen file exists, and its answers; cancelling is the default.
enum class ExistingFileAnswer { kAddMissing, kReplace, kCancel };
QuestionRequest ExistingFileQuestion(const QString& file_name);

// The boxes the program shows.
MessageBoxRequest NothingToConvertBox();
MessageBoxRequest DamagedLogBox(const QString& notes);     // what an opened log lost, a note a line
MessageBoxRequest NotOpenedBox(const QStringList& files);  // dropped with the one opened
MessageBoxRequest StyleMissingBox(const QString& style_name);
MessageBoxRequest ErrorBox(const QString& application_title, const QString& text);
// What adding the QSOs a file lacks did; `unread` names its records that could not be read.
MessageBoxRequest AddedQsosBox(const QString& file_name, std::size_t kept, std::size_t added,
                               const QString& unread);

}  // namespace tavrin::ui
