/*
 * Answers help, version and wrong usage on the console before the application object is built,
 * with exit code 0, 0 and 2. Otherwise it sets up translations and style, then runs one window
 * until the event loop returns.
 */
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "MainWindow.h"
#include "ProgramArguments.h"
#include "QtText.h"
#include "QtTranslations.h"
#include "SignalCloser.h"
#include "TavrinApplication.h"
#include "VisualStyle.h"
#include "text/CodePage.h"

using namespace tavrin::ui;

int main(int argc, char** argv) {
  const ProgramArguments arguments = ParseProgramArguments({argv + 1, argv + argc});
  switch (arguments.action) {
    case ProgramArguments::Action::kHelp:
      std::cout << ProgramUsage();
      return 0;
    case ProgramArguments::Action::kVersion:
      std::cout << ProgramVersion();
      return 0;
    case ProgramArguments::Action::kWrongUsage:
      std::cerr << "Tavrin: " << arguments.problem << "\nTry 'Tavrin --help'.\n";
      return 2;
    case ProgramArguments::Action::kRun:
      break;
  }

  // Qt sees the program's name only: its own options are not the program's.
  int qt_argc = 1;
  // Writable and static because qt_argv needs a char*; used when argv[0] is null.
  static char fallback_name[] = "Tavrin";
  char* qt_argv[] = {argv[0] != nullptr ? argv[0] : fallback_name, nullptr};
  TavrinApplication application(qt_argc, qt_argv);
  const auto qt_translations = InstallQtTranslations();

  ApplyStartupStyle(application, application.Dialogs(), kLavenderClassico);

  // Declared outside the block so the number outlives closer and window, which are destroyed, in
  // that order, before EndBySignal runs.
  int signal_number = 0;
  {
    MainWindow window(application.Dialogs(), tavrin::CodePage::System());
    const SignalCloser closer(window);
    window.show();
    if (arguments.log) {
      // The name's bytes as they were given, whatever the locale.
      std::error_code ignored;
      // On failure absolute returns an empty path instead of throwing, and the name is then passed
      // on as given. Started in /tmp, "a.log" becomes "/tmp/a.log".
      const std::filesystem::path log = std::filesystem::absolute(*arguments.log, ignored);
      window.OpenLogLater(FromPath(log.empty() ? std::filesystem::path(*arguments.log) : log));
    }
    application.exec();
    signal_number = closer.Caught();
  }
  EndBySignal(signal_number);
  return 0;
}
