#include <QTimer>

#include "CodePage.h"
#include "LocaleSettings.h"
#include "TavrinApplication.h"
#include "Unit1.h"
#include "VisualStyle.h"

using namespace tavrin::ui;

namespace {

// The screenshot script opens a log at start through the environment; the program reads no
// command line.
void OpenLogAtStart(TForm1& form) {
  const QString log = qEnvironmentVariable("TAVRIN_OPEN");
  if (log.isEmpty()) return;
  QTimer::singleShot(0, &form, [&form, log] { form.OpenLog(log); });
}

}  // namespace

int main(int, char** argv) {
  // Qt sees the program's name only, so no argument changes what the program does.
  int qt_argc = 1;
  static char fallback_name[] = "Tavrin";
  char* qt_argv[] = {argv[0] != nullptr ? argv[0] : fallback_name, nullptr};
  TavrinApplication application(qt_argc, qt_argv);
  tavrin::CurrentLocaleSettings();

  ApplyStartupStyle(application, application.Dialogs(), kLavenderClassico);

  TForm1 form(application.Dialogs(), tavrin::CodePage::System());
  form.show();
  OpenLogAtStart(form);
  application.exec();
  return 0;
}
