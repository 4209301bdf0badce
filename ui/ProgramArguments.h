#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ProgsIniLocation.h"

namespace tavrin::ui {

// What the window program was asked at start: `Tavrin [LOG]`.
struct ProgramArguments {
  enum class Action { kRun, kHelp, kVersion, kWrongUsage };

  Action action = Action::kRun;
  std::optional<std::string> log;  // kRun: the log to open at start
  std::string problem;             // kWrongUsage: what is wrong, for the error stream

  bool operator==(const ProgramArguments&) const = default;
};

// Reads the arguments that follow the program's name. "--" ends the options, so that a log
// whose name begins with "-" can be given.
ProgramArguments ParseProgramArguments(const std::vector<std::string>& args);

// The text of --help, which says where this build keeps Progs.ini, and of --version.
std::string ProgramUsage(ProgsIniPlace place = BuiltProgsIniPlace());
std::string ProgramVersion();

}  // namespace tavrin::ui
