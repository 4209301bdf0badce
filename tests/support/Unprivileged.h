#pragma once

// Runs part of a test as a user whom permission bits bind. Root passes every permission check,
// so a test of what happens when a file may not be read or written would prove nothing there.

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

namespace tavrin::test {

// Calls `body` as an unprivileged user: here, when this process is not root; otherwise in a
// child process that has dropped to the user "nobody" (supplementary groups, group and user,
// real, effective and saved, so nothing can be regained). The child's failures are printed as
// usual and fail the test; an exception or a crash in it fails the test too. The test is
// skipped only when no such user can be had (no "nobody", or no right to change user).
//
// Make everything the body needs inside it: a TempDir made there belongs to that user, while
// one made before belongs to root and may be closed to it. Call it as the test's last step,
// since it returns early on a skip.
template <class Body>
void AsUnprivilegedUser(Body&& body) {
  if (::geteuid() != 0) {
    body();
    return;
  }
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "running as root and there is no user nobody";
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;

  constexpr int kCannotDrop = 77;
  const bool failed_before = ::testing::Test::HasFailure();
  std::cout.flush();
  std::fflush(nullptr);  // nothing buffered here may be written twice
  const pid_t pid = ::fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
    return;
  }
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
        ::setresuid(uid, uid, uid) != 0 || ::geteuid() == 0) {
      ::_exit(kCannotDrop);
    }
    try {
      body();
    } catch (const std::exception& error) {
      ADD_FAILURE() << "as nobody: uncaught exception: " << error.what();
    } catch (...) {
      ADD_FAILURE() << "as nobody: uncaught exception";
    }
    const bool failed = ::testing::Test::HasFailure() && !failed_before;
    std::cout.flush();
    std::fflush(nullptr);
    ::_exit(failed ? 1 : 0);  // neither the rest of the test nor the other tests run here
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDrop) {
    GTEST_SKIP() << "running as root and cannot become the user nobody";
  }
  if (WIFSIGNALED(status)) {
    ADD_FAILURE() << "the part run as nobody died by signal " << WTERMSIG(status);
  } else if (WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "the part run as nobody failed (its failures are printed above)";
  }
}

}  // namespace tavrin::test
