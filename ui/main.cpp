#include <QFileInfo>
#include <iostream>
#include <string>
#include <vector>

#include "MainWindow.h"
#include "ProgramArguments.h"
#include "QtTranslations.h"
#include "TavrinApplication.h"
#include "VisualStyle.h"
#include "text/CodePage.h"

using namespace tavrin::ui;

int main(int argc, char** argv) {
  const ProgramArguments arguments = ParseProgramArguments({argv + 1, argv + argc});
  switch (arguments.action) {
    case ProgramArguments::Action::Help:
      std::cout << ProgramUsage();
      return 0;
    case ProgramArguments::Action::Version:
      std::cout << ProgramVersion();
      return 0;
    case ProgramArguments::Action::WrongUsage:
      std::cerr << "Tavrin: " << arguments.problem << "\nTry 'Tavrin --help'.\n";
      return 2;
    case ProgramArguments::Action::Run:
      break;
  }

  // Qt sees the program's name only: its own options are not the program's.
  int qt_argc = 1;
  static char fallback_name[] = "Tavrin";
  char* qt_argv[] = {argv[0] != nullptr ? argv[0] : fallback_name, nullptr};
  TavrinApplication application(qt_argc, qt_argv);
  const auto qt_translations = InstallQtTranslations();

  ApplyStartupStyle(application, application.Dialogs(), kLavenderClassico);

  MainWindow window(application.Dialogs(), tavrin::CodePage::System());
  window.show();
  if (arguments.log) {
    window.OpenLogLater(QFileInfo(QFile::decodeName(arguments.log->c_str())).absoluteFilePath());
  }
  application.exec();
  return 0;
}
