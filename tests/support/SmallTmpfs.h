#pragma once

#include <sched.h>
#include <sys/mount.h>

#include <filesystem>
#include <string>

namespace tavrin::test {

// A small tmpfs mounted on a folder in a mount namespace of this test process alone, when the
// system allows it (root, or a user namespace with mount rights). Each test runs in its own
// process under ctest, so the namespace never reaches another test.
class SmallTmpfs {
 public:
  SmallTmpfs(const std::filesystem::path& where, const std::string& options) : where_(where) {
    if (::unshare(CLONE_NEWNS) != 0) return;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
    mounted_ = ::mount("tavrin-test", where.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallTmpfs() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool mounted() const noexcept { return mounted_; }

 private:
  std::filesystem::path where_;
  bool mounted_ = false;
};

}  // namespace tavrin::test
