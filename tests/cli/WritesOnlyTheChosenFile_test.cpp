// The converter writes the file it was asked for and, while it writes, a temporary file beside
// it, and nothing else anywhere: not where it runs, not beside the log, not in its home or
// temporary folders, whatever the log holds.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/ProcessRun.h"
#include "support/RunConverter.h"
#include "support/TempDir.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Records every change made inside a set of folders.
class ChangeWatch {
 public:
  ChangeWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~ChangeWatch() { ::close(fd_); }

  void Watch(const fs::path& folder) {
    const int wd = ::inotify_add_watch(fd_, folder.c_str(),
                                       IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO |
                                           IN_MOVED_FROM | IN_DELETE | IN_ATTRIB);
    ASSERT_GE(wd, 0) << folder;
    folders_[wd] = folder;
  }

  // The paths changed since the last call.
  std::set<fs::path> Changed() {
    std::set<fs::path> changed;
    alignas(inotify_event) char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
      for (char* p = buffer; p < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(p);
        changed.insert(folders_[event->wd] / (event->len > 0 ? event->name : ""));
        p += sizeof(inotify_event) + event->len;
      }
    }
    return changed;
  }

 private:
  int fd_;
  std::map<int, fs::path> folders_;
};

TEST(WritesOnlyTheChosenFile, NothingElseIsCreatedOrChanged) {
  TempDir root;
  const fs::path home = root / "home";
  const fs::path work = root / "work";
  const fs::path logs = root / "logs";
  const fs::path out = root / "out";
  const fs::path tmp = root / "tmp";
  for (const fs::path& folder : {home, work, logs, out, tmp}) fs::create_directory(folder);
  // Values that look like paths, commands and markup are data, never names.
  WriteBytes(logs / "wsjtx.log",
             "2020-08-09,10:15:00,2020-08-09,10:16:15,N0CALL,FN42,14.074000,FT8,-08,-12,"
             "../../home/x,$(touch ../work/y) `id`,/tmp/z\n"
             "2020-08-09,10:20:00,2020-08-09,10:21:00,N0CALL,FN31,7.047500,FT4,+02,-05,,"
             "<b>x</b>;rm -rf ~,..\\..\\out\\evil\n");
  WriteBytes(out / "other.adi", "untouched");

  ChangeWatch watch;
  for (const fs::path& folder : {root.path(), home, work, logs, out, tmp}) watch.Watch(folder);
  test::ProcessOptions options;
  options.cwd = work;
  options.env = {"HOME=" + home.string(), "TMPDIR=" + tmp.string(),
                 "XDG_DATA_HOME=" + (home / "data").string(),
                 "XDG_CONFIG_HOME=" + (home / "config").string(),
                 "XDG_CACHE_HOME=" + (home / "cache").string()};
  const auto result =
      test::RunConverter(logs / "wsjtx.log", out / "wsjtx_log.adi", "utf-8", options);

  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(ReadBytes(out / "wsjtx_log.adi").find("<comment:23>$(touch ../work/y) `id`"),
            std::string::npos);
  // Every change was the output itself or a temporary file beside it that is gone again.
  for (const fs::path& changed : watch.Changed()) {
    if (changed == out / "wsjtx_log.adi") continue;
    EXPECT_EQ(changed.parent_path(), out) << "changed " << changed;
    EXPECT_FALSE(fs::exists(changed)) << "left behind " << changed;
  }
  EXPECT_EQ(test::ListTree(root.path()),
            "home\nlogs\nlogs/wsjtx.log\nout\nout/other.adi\nout/wsjtx_log.adi\ntmp\nwork\n");
  EXPECT_EQ(ReadBytes(out / "other.adi"), "untouched");
}

}  // namespace
}  // namespace tavrin
