#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tavrin::testing_cli {

// How to start a program: its arguments after its name, its whole environment, its current
// folder, and what it reads from standard input.
struct ProgramRun {
  std::vector<std::string> args;
  std::vector<std::string> env;
  std::filesystem::path folder;  // empty: the test's own
  std::string input;
};

struct ProgramResult {
  int status = -1;  // the exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Starts `program` without a shell (posix_spawn), waits for it and collects its output.
ProgramResult RunProgram(const std::filesystem::path& program, const ProgramRun& run);

}  // namespace tavrin::testing_cli
