#include "TavrinApplication.h"

#include <QIcon>
#include <QSettings>

#include "ApplicationTitle.h"
#include "ErrorText.h"
#include "QtText.h"
#include "QtUserDialogs.h"
#include "text/FullStop.h"

// The resources live in a static library; naming them keeps the linker from dropping them.
static void InitTavrinResources() { Q_INIT_RESOURCE(tavrin); }

namespace tavrin::ui {

TavrinApplication::TavrinApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      title_(ApplicationTitle(applicationFilePath())),
      own_dialogs_(std::make_unique<QtUserDialogs>()),
      dialogs_(own_dialogs_.get()) {
  InitTavrinResources();
  // No display name: Qt would append it to every caption the window system receives.
  setApplicationName(title_);
  // The desktop entry's name, which lets a Wayland compositor find its icon and name.
  setDesktopFileName(QStringLiteral("io.github.tavrin.Tavrin"));
  setWindowIcon(QIcon(QStringLiteral(":/icons/MAINICON")));
  // Qt's file dialog keeps its history in QtProject.conf in the settings home. Progs.ini is
  // all the program stores, so Qt's settings go nowhere: below /dev/null no file can be made,
  // and each run starts afresh.
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null/Tavrin"));
    QSettings::setPath(format, QSettings::SystemScope, QStringLiteral("/dev/null/Tavrin"));
  }
}

TavrinApplication::~TavrinApplication() = default;

TavrinApplication* TavrinApplication::Instance() {
  return qobject_cast<TavrinApplication*>(QCoreApplication::instance());
}

void TavrinApplication::SetDialogs(UserDialogs* dialogs) {
  dialogs_ = dialogs != nullptr ? dialogs : own_dialogs_.get();
}

void TavrinApplication::ShowErrorBox(const std::exception_ptr& failure) {
  const QString text = ToQString(WithFullStop(ToText(ErrorText(failure))));
  dialogs_->ShowMessage(activeWindow(), ErrorBox(title_, text));
}

bool TavrinApplication::notify(QObject* receiver, QEvent* event) {
  std::exception_ptr failure;
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    failure = std::current_exception();
  }
  // The box runs its own event loop, so it is shown outside the handler.
  ShowErrorBox(failure);
  return false;
}

}  // namespace tavrin::ui
