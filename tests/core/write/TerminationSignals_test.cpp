/*
 * Checks what a termination signal does while a SignalHold or a RemoveOnSignal is alive. As such a
 * signal is meant to end the process, each case runs in a forked child through InChild, which
 * raises the signal on itself and reports its progress over a pipe with Say. The parent then
 * compares the text received, the signal or exit code and the files left. Text after the point
 * where the child should have died must be missing.
 */
#include "write/TerminationSignals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

struct ChildEnd {
  int signal = 0;      // the signal that ended the child, 0 when it exited
  int exit_code = -1;  // when it exited
  std::string said;    // what it wrote to the pipe it was given
};

// Runs `body` in a child process, which then exits with 0, and tells how it ended. The child
// gets a pipe to say how far it came.
template <class Body>
ChildEnd InChild(Body body) {
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
  // Empties the stdio buffers first, so that the child does not inherit a copy of output still
  // waiting to be written.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    body(ends[1]);
    // _exit skips the exit handlers and static destructors of the test program, which belong to
    // the parent.
    _exit(0);
  }
  // The parent must close its copy of the writing end, or the read loop would never see the end of
  // the file. Reading comes before waitpid, so a child that fills the pipe cannot block both.
  close(ends[1]);
  ChildEnd end;
  char buffer[256];
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) {
    end.said.append(buffer, static_cast<std::size_t>(got));
  }
  close(ends[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  if (WIFEXITED(status)) end.exit_code = WEXITSTATUS(status);
  return end;
}

// Uses plain write, which is allowed inside a signal handler, as one test calls this from there.
// The exit code 99 sets a failed report apart from a normal end.
void Say(int fd, const char* text) {
  if (write(fd, text, std::char_traits<char>::length(text)) < 0) _exit(99);
}

const int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

TEST(SignalHold, ASignalThatComesMeanwhileEndsTheProgramWhenTheLastHoldGoes) {
  for (const int signal_number : kTerminationSignals) {
    const ChildEnd end = InChild([&](int out) {
      {
        const SignalHold outer;
        {
          const SignalHold inner;
          // The signal must stay pending through the end of `inner` and take effect only when
          // `outer` goes.
          raise(signal_number);
          Say(out, "held;");
        }
        Say(out, "still held;");
      }
      Say(out, "not reached");
    });
    EXPECT_EQ(end.said, "held;still held;") << strsignal(signal_number);
    EXPECT_EQ(end.signal, signal_number) << strsignal(signal_number);
  }
}

TEST(SignalHold, LeavesAnIgnoredSignalIgnoredAndTheProgramsOwnActionInPlace) {
  const ChildEnd ignored = InChild([](int out) {
    signal(SIGHUP, SIG_IGN);
    {
      const SignalHold hold;
      raise(SIGHUP);
    }
    raise(SIGHUP);
    Say(out, "ignored");
  });
  EXPECT_EQ(ignored.said, "ignored");
  EXPECT_EQ(ignored.exit_code, 0);

  // Static because a handler without captures cannot reach a local variable. The child sets its
  // own copy after the fork.
  static int out_fd = -1;
  const ChildEnd handled = InChild([](int out) {
    out_fd = out;
    signal(SIGINT, [](int) { Say(out_fd, "own handler;"); });
    {
      const SignalHold hold;
      raise(SIGINT);
      Say(out_fd, "held;");
    }
    raise(SIGINT);
  });
  // "held;" comes first because the handler waits for the hold to end. Its second run answers the
  // later raise and shows that it is still installed.
  EXPECT_EQ(handled.said, "held;own handler;own handler;");
  EXPECT_EQ(handled.exit_code, 0);
}

TEST(RemoveOnSignal, ATerminationSignalRemovesTheNameAndEndsTheProgram) {
  for (const int signal_number : kTerminationSignals) {
    const test::TempDir folder;
    const fs::path file = folder.Write(".out.adi.tmp", "partial");
    // Watched by `gone_before`, which has already ended when the signal comes, so this file must
    // survive.
    const fs::path other = folder.Write("kept.adi", "kept");
    const ChildEnd end = InChild([&](int out) {
      { const RemoveOnSignal gone_before(other); }
      const RemoveOnSignal watch(file);
      raise(signal_number);
      Say(out, "not reached");
    });
    EXPECT_EQ(end.said, "") << strsignal(signal_number);
    EXPECT_EQ(end.signal, signal_number) << strsignal(signal_number);
    EXPECT_EQ(test::FolderNames(folder.path()), std::vector<std::string>{"kept.adi"})
        << strsignal(signal_number);
  }
}

TEST(RemoveOnSignal, ASignalHeldMeanwhileRemovesTheNameWhenTheHoldGoes) {
  const test::TempDir folder;
  const fs::path file = folder.Write(".out.adi.tmp", "partial");
  const ChildEnd end = InChild([&](int out) {
    const RemoveOnSignal watch(file);
    {
      const SignalHold hold;
      raise(SIGTERM);
      // Asked inside the hold, because the child cannot report anything once the hold has ended.
      Say(out, access(file.c_str(), F_OK) == 0 ? "there while held;" : "gone while held;");
    }
    Say(out, "not reached");
  });
  EXPECT_EQ(end.said, "there while held;");
  EXPECT_EQ(end.signal, SIGTERM);
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

}  // namespace
}  // namespace tavrin
