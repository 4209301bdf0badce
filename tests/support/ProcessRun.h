#pragma once

// Runs a program as a child process, without a shell, and collects what it did: its exit
// status or signal, its output and its peak resident memory.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavrin::test {

struct ProcessResult {
  int exit_code = -1;  // -1 when the process did not exit normally
  int signal = 0;      // the signal that ended it, 0 when none
  bool timed_out = false;
  long peak_rss_kb = 0;
  std::string out;
  std::string err;
};

struct ProcessOptions {
  std::filesystem::path cwd;          // empty: the current folder
  std::vector<std::string> env;       // NAME=VALUE: the child's whole environment (see below)
  std::string input;                  // what the child reads from standard input
  std::chrono::seconds timeout{300};  // a guard against hangs, not a measure
  // Standard output: by default a pipe whose bytes the result collects; else this file (such
  // as /dev/full), opened for writing.
  std::filesystem::path output_file;
  bool nonblocking_output = false;  // the pipe of standard output does not wait for room
  long file_size_limit = -1;        // RLIMIT_FSIZE in bytes, SIGXFSZ ignored; -1: none
  // Runs once the child has started, before its output is read: to feed it, or signal it.
  std::function<void(pid_t)> while_running;
};

// `args[0]` is the program's path. The child starts from an empty environment, so that the
// caller's locale, home and data folders never reach it; only the sanitizers' options are
// passed on, so that an instrumented build checks the child as it checks the tests, and the
// folder in which qemu-user finds the libraries of a program built for another processor.
inline ProcessResult RunProcess(const std::vector<std::string>& args,
                                const ProcessOptions& options = {}) {
  std::vector<std::string> env = options.env;
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "QEMU_LD_PREFIX"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  // Everything the child needs is made before the fork, so that it only calls system calls.
  std::vector<char*> argv, envp;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  // Standard input is an unnamed file, so that no pipe has to be fed while output is read.
  const int in = ::memfd_create("stdin", MFD_CLOEXEC);
  if (in < 0) throw std::runtime_error("memfd_create failed");
  for (std::size_t done = 0; done < options.input.size();) {
    const ssize_t n = ::write(in, options.input.data() + done, options.input.size() - done);
    if (n <= 0) throw std::runtime_error("cannot write the child's input");
    done += static_cast<std::size_t>(n);
  }
  ::lseek(in, 0, SEEK_SET);

  int out_pipe[2];
  int err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe2 failed");
  }
  if (options.nonblocking_output) ::fcntl(out_pipe[1], F_SETFL, O_NONBLOCK);
  const std::string output_file = options.output_file.string();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(in, 0);
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    if (!output_file.empty()) {
      const int out = ::open(output_file.c_str(), O_WRONLY);
      if (out < 0 || ::dup2(out, 1) < 0) ::_exit(125);
    }
    if (options.file_size_limit >= 0) {
      const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                         static_cast<rlim_t>(options.file_size_limit)};
      ::signal(SIGXFSZ, SIG_IGN);
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(124);
    }
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(in);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);

  if (options.while_running) options.while_running(pid);
  ProcessResult result;
  const auto deadline = std::chrono::steady_clock::now() + options.timeout;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_pipes = 2;
  while (open_pipes > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      ::kill(pid, SIGKILL);
      break;
    }
    if (::poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) ::close(fd.fd);
  }
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.peak_rss_kb = usage.ru_maxrss;
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace tavrin::test
