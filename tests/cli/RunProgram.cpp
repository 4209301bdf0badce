/*
 * Starts a program directly, waits for it to end and hands back its exit status with what it wrote
 * to standard output and standard error. The streams are files in a fresh temporary folder: the
 * input is written there before the start, both outputs are read back after the wait, and the
 * folder is gone before the result is returned.
 */
#include "RunProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "../support/TempDir.h"

namespace tavrin::testing_cli {
namespace {

namespace fs = std::filesystem;

// The pointers lead into the strings of `texts`, which must outlive them unchanged; the closing
// null ends the list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ProgramResult RunProgram(const fs::path& program, const ProgramRun& run) {
  // Standard input, output and error are files, so no pipe can fill up and block.
  std::string pattern = (fs::temp_directory_path() / "run-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  const fs::path streams = pattern;
  const fs::path in = streams / "in", out = streams / "out", err = streams / "err";
  std::ofstream(in, std::ios::binary) << run.input;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // File actions run in the order added, so the streams open before the folder changes.
  if (!run.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, run.folder.c_str());

  std::vector<std::string> argv_texts = {program.string()};
  argv_texts.insert(argv_texts.end(), run.args.begin(), run.args.end());
  std::vector<std::string> env_texts = run.env;
  std::vector<char*> argv = Pointers(argv_texts);
  std::vector<char*> envp = Pointers(env_texts);

  pid_t pid = 0;
  const int failure =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ProgramResult result;
  if (failure == 0) {
    int status = 0;
    // A signal can interrupt the wait, so it is repeated.
    while (waitpid(pid, &status, 0) < 0) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = test::ReadBytes(out);
    result.err = test::ReadBytes(err);
  }
  fs::remove_all(streams);
  // Thrown after the folder is removed.
  if (failure != 0) throw std::runtime_error("cannot start " + program.string());
  return result;
}

}  // namespace tavrin::testing_cli
