#include "QtUserDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace tavrin::ui {
namespace {

// A full name in another folder than the start folder goes into the name box as it is, so
// that the dialog still opens in the start folder; selecting it would move the dialog there.
void PresetName(QFileDialog& dialog, const FileDialogRequest& request) {
  if (request.file_name.isEmpty()) return;
  const QFileInfo preset(request.file_name);
  const bool elsewhere = preset.isAbsolute() && !request.start_folder.isEmpty() &&
                         QDir(preset.absolutePath()) != QDir(request.start_folder);
  auto* name_box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (elsewhere && name_box != nullptr) {
    name_box->setText(request.file_name);
  } else {
    dialog.selectFile(request.file_name);
  }
}

// Keeps a dialog within the work area of the screen it opens on, so that on a small screen
// (480 x 320) its name box and buttons stay in reach: it may then be smaller than Qt's layout
// would have it.
void FitToScreen(QDialog& dialog, const QWidget* owner) {
  const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  // The frame is not known before the dialog is shown; the owner's stands in for it.
  const QMargins frame =
      owner != nullptr && owner->isVisible()
          ? QMargins(owner->geometry().left() - owner->frameGeometry().left(),
                     owner->geometry().top() - owner->frameGeometry().top(),
                     owner->frameGeometry().right() - owner->geometry().right(),
                     owner->frameGeometry().bottom() - owner->geometry().bottom())
          : QMargins();
  const QSize room = area.marginsRemoved(frame).size();
  dialog.adjustSize();
  if (dialog.width() <= room.width() && dialog.height() <= room.height()) return;
  if (QLayout* layout = dialog.layout()) layout->setSizeConstraint(QLayout::SetNoConstraint);
  dialog.setMinimumSize(0, 0);
  dialog.resize(dialog.size().boundedTo(room));
  dialog.move(area.topLeft() + QPoint(frame.left(), frame.top()));
}

}  // namespace

std::optional<QString> QtUserDialogs::RunFileDialog(QWidget* owner,
                                                    const FileDialogRequest& request) {
  QFileDialog dialog(owner);
  const bool open = request.kind == FileDialogRequest::Kind::kOpen;
  dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // Any name is returned as typed; the window asks itself what to do with an existing file.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setDefaultSuffix(QString());
  dialog.setNameFilters(request.filters);
  if (!request.start_folder.isEmpty()) dialog.setDirectory(request.start_folder);
  PresetName(dialog, request);
  FitToScreen(dialog, owner);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.first();
}

void QtUserDialogs::ShowMessage(QWidget* owner, const MessageBoxRequest& request) {
  const auto icon = request.icon == MessageBoxRequest::Icon::kInformation ? QMessageBox::Information
                    : request.icon == MessageBoxRequest::Icon::kWarning   ? QMessageBox::Warning
                                                                          : QMessageBox::Critical;
  QMessageBox box(icon, request.caption, request.text, QMessageBox::NoButton,
                  request.centred_on_screen ? nullptr : owner);
  box.setTextFormat(Qt::PlainText);
  QAbstractButton* button = request.button.isEmpty()
                                ? box.addButton(QMessageBox::Ok)
                                : box.addButton(request.button, QMessageBox::AcceptRole);
  // The box's texts are Tavrin's own, in English; Qt's translations would turn its standard
  // button into "Aceptar" or "Tamam".
  if (request.button.isEmpty()) button->setText(QStringLiteral("OK"));
  box.setDefaultButton(qobject_cast<QPushButton*>(button));
  box.setEscapeButton(button);
  box.exec();
}

int QtUserDialogs::AskQuestion(QWidget* owner, const QuestionRequest& request) {
  QMessageBox box(QMessageBox::Question, request.caption, request.text, QMessageBox::NoButton,
                  owner);
  box.setTextFormat(Qt::PlainText);
  QList<QAbstractButton*> buttons;
  for (const QString& answer : request.answers) {
    buttons << box.addButton(answer, QMessageBox::ActionRole);
  }
  if (request.default_answer >= 0 && request.default_answer < buttons.size()) {
    QAbstractButton* chosen = buttons[request.default_answer];
    box.setDefaultButton(qobject_cast<QPushButton*>(chosen));
    box.setEscapeButton(chosen);
  }
  box.exec();
  const qsizetype clicked = buttons.indexOf(box.clickedButton());
  return clicked < 0 ? request.default_answer : static_cast<int>(clicked);
}

}  // namespace tavrin::ui
