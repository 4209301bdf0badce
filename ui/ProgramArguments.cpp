/*
 * Turns the command line into one action for the program to carry out, and builds the texts for
 * help and version. Parsing goes from left to right and returns at the first argument that settles
 * the outcome, so the order of arguments matters: "--help --bad" asks for help, while "--bad
 * --help" is wrong usage.
 */
#include "ProgramArguments.h"

namespace tavrin::ui {
namespace {

ProgramArguments WrongUsage(std::string problem) {
  return {ProgramArguments::Action::kWrongUsage, std::nullopt, std::move(problem)};
}

}  // namespace

ProgramArguments ParseProgramArguments(const std::vector<std::string>& args) {
  ProgramArguments parsed;
  bool options_end = false;
  for (const std::string& arg : args) {
    // Only the first "--" is consumed; a second one is taken as a log name.
    if (!options_end && arg == "--") {
      options_end = true;
    } else if (!options_end && (arg == "-h" || arg == "--help")) {
      return {ProgramArguments::Action::kHelp, std::nullopt, {}};
    } else if (!options_end && arg == "--version") {
      // Returns a fresh result, so a log already parsed is dropped.
      return {ProgramArguments::Action::kVersion, std::nullopt, {}};
    } else if (!options_end && arg.size() > 1 && arg[0] == '-') {
      // A lone "-" has size 1, so it does not get here and counts as a log name.
      return WrongUsage("unknown option '" + arg + "'");
    } else if (parsed.log) {
      return WrongUsage("more than one log given: '" + arg + "'");
    } else {
      // An empty argument is stored too, and then counts as the one log allowed.
      parsed.log = arg;
    }
  }
  return parsed;
}

std::string ProgramUsage(ProgsIniPlace place) {
  const char* const placement =
      place == ProgsIniPlace::kBesideProgramWhenWritable
          ? "The window reopens where it was closed. Its position is kept in Progs.ini\n"
            "beside the program when that folder can be written, else in\n"
            "$XDG_CONFIG_HOME/Tavrin/Progs.ini, where XDG_CONFIG_HOME defaults to\n"
            "~/.config.\n"
          : "The window reopens where it was closed. Its position is kept in\n"
            "$XDG_CONFIG_HOME/Tavrin/Progs.ini, where XDG_CONFIG_HOME defaults to\n"
            "~/.config.\n";
  // The std::string makes each + join text, with the placement paragraph between the two literals.
  return std::string(R"(Usage: Tavrin [LOG]
Shows a WSJT-X QSO log (wsjtx.log) in a grid and saves it as an ADIF file
(wsjtx_log.adi) for logbooks and confirmation services.

  LOG            a log to open at start, as "Open wsjtx log" would
  -h, --help     show this help and exit
      --version  show the version and exit

When the file chosen in Save exists, Tavrin asks whether to add to it the
QSOs it lacks, keeping every record it holds, or to replace it; the default
leaves it as it was. Two records are the same QSO when they have the same call,
band and mode and start within two minutes of each other.

)") + placement +
         R"(
Exit status: 0, or 2 on wrong usage.
)";
}

std::string ProgramVersion() { return std::string("Tavrin ") + TAVRIN_VERSION + "\n"; }

}  // namespace tavrin::ui
