// What a close does to Progs.ini: the bytes it leaves, and how often it touches the file. A
// close on a Raspberry Pi's SD card should not wait for one replacement per key, nor leave a
// placement half saved when the program dies between them.
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PlacementStore.h"
#include "support/FakePlacementWindow.h"
#include "support/TempDir.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::FakePlacementWindow;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Restores from `file` as it is, then closes a window normal at 100,50,700,500.
void RestoreAndClose(const fs::path& file) {
  FakePlacementWindow window;
  PlacementStore store(window, u"TForm1");
  store.SetIniFileName(file);
  store.Restore();
  window.placement = {0, kShowNormal, {-1, -1}, {-8, -8}, {100, 50, 700, 500}};
  store.SaveAtClosing();
  EXPECT_TRUE(store.Saved());
}

// The nine keys as a close writes them for that window, each ending in `eol`.
std::string NineKeys(const std::string& eol) {
  std::string keys;
  for (const char* line :
       {"FormVersion=0", "Flags=0", "ShowCmd=1", "PixelsPerInch=96",
        "MinMaxPos(1920x1080)=-1,-1,-8,-8", "MinMaxPos=-1,-1,-8,-8",
        "NormPos(1920x1080)=100,50,700,500", "NormPos=100,50,700,500", "Visible=0"}) {
    keys += line + eol;
  }
  return keys;
}

TEST(ProgsIniWrites, ACloseLeavesTheBytesThatOneWritePerKeyLeft) {
  struct Case {
    const char* name;
    const char* before;  // nullptr: no file
    std::string after;
  };
  const Case cases[] = {
      {"no file", nullptr, "[TForm1]\n" + NineKeys("\n")},
      {"an empty file", "", "[TForm1]\n" + NineKeys("\n")},
      {"other sections around it, a blank line kept at the section's end",
       "[Other]\nk=v\n[TForm1]\nNormPos=1,2,3,4\nFlags=2\n\n[Last]\nx=1\n",
       "[Other]\nk=v\n[TForm1]\nNormPos=100,50,700,500\nFlags=0\nFormVersion=0\nShowCmd=1\n"
       "PixelsPerInch=96\nMinMaxPos(1920x1080)=-1,-1,-8,-8\nMinMaxPos=-1,-1,-8,-8\n"
       "NormPos(1920x1080)=100,50,700,500\nVisible=0\n\n[Last]\nx=1\n"},
      {"CRLF, every key there in another order, another screen's keys kept",
       "[TForm1]\r\nVisible=1\r\nNormPos=1,2,3,4\r\nNormPos(1280x1024)=5,6,7,8\r\n"
       "MinMaxPos=0,0,0,0\r\nPixelsPerInch=96\r\nShowCmd=3\r\nFlags=2\r\nFormVersion=0\r\n"
       "MinMaxPos(1920x1080)=1,1,1,1\r\nNormPos(1920x1080)=9,9,9,9\r\n",
       "[TForm1]\r\nVisible=0\r\nNormPos=100,50,700,500\r\nNormPos(1280x1024)=5,6,7,8\r\n"
       "MinMaxPos=-1,-1,-8,-8\r\nPixelsPerInch=96\r\nShowCmd=1\r\nFlags=0\r\nFormVersion=0\r\n"
       "MinMaxPos(1920x1080)=-1,-1,-8,-8\r\nNormPos(1920x1080)=100,50,700,500\r\n"},
      {"CRLF without the section and without a last line end", "[Other]\r\nk=v",
       "[Other]\r\nk=v\r\n[TForm1]\r\n" + NineKeys("\r\n")},
      {"the section last, without a last line end", "[TForm1]\nNormPos=1,2,3,4",
       "[TForm1]\nNormPos=100,50,700,500\nFormVersion=0\nFlags=0\nShowCmd=1\n"
       "PixelsPerInch=96\nMinMaxPos(1920x1080)=-1,-1,-8,-8\nMinMaxPos=-1,-1,-8,-8\n"
       "NormPos(1920x1080)=100,50,700,500\nVisible=0"},
      {"a UTF-8 mark, names in other cases, blanks around values",
       "\xEF\xBB\xBF[tform1]\nnormpos = 1,2,3,4 \nVISIBLE=1\n",
       "\xEF\xBB\xBF[tform1]\nnormpos =100,50,700,500\nVISIBLE=0\nFormVersion=0\nFlags=0\n"
       "ShowCmd=1\nPixelsPerInch=96\nMinMaxPos(1920x1080)=-1,-1,-8,-8\n"
       "MinMaxPos=-1,-1,-8,-8\nNormPos(1920x1080)=100,50,700,500\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir / "Progs.ini";
    if (c.before != nullptr) WriteBytes(file, c.before);
    RestoreAndClose(file);
    EXPECT_EQ(ReadBytes(file), c.after);
  }
}

// What happens to the files of one folder, as the kernel reports it.
class FolderEvents {
 public:
  explicit FolderEvents(const fs::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_MOVED_TO) < 0) {
      ADD_FAILURE() << "cannot watch " << folder;
    }
  }
  ~FolderEvents() { ::close(fd_); }
  FolderEvents(const FolderEvents&) = delete;
  FolderEvents& operator=(const FolderEvents&) = delete;

  struct Counts {
    int opens = 0;         // the file opened by name
    int replacements = 0;  // another file renamed over it
  };

  // What happened to `name` since the watch began.
  Counts Of(const std::string& name) const {
    Counts counts;
    alignas(inotify_event) char buffer[64 * 1024];
    ssize_t size;
    while ((size = ::read(fd_, buffer, sizeof buffer)) > 0) {
      for (char* at = buffer; at < buffer + size;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0 && name == event->name) {
          if (event->mask & IN_OPEN) ++counts.opens;
          if (event->mask & IN_MOVED_TO) ++counts.replacements;
        }
        at += sizeof(inotify_event) + event->len;
      }
    }
    return counts;
  }

 private:
  int fd_;
};

TEST(ProgsIniWrites, ACloseReadsTheFileOnceAndReplacesItOnce) {
  struct Case {
    const char* name;
    const char* before;
    int opens;
  };
  const Case cases[] = {
      {"no file", nullptr, 0},
      {"a file from an earlier close", "[TForm1]\nFormVersion=0\nNormPos=1,2,3,4\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir / "Progs.ini";
    if (c.before != nullptr) WriteBytes(file, c.before);
    FakePlacementWindow window;
    PlacementStore store(window, u"TForm1");
    store.SetIniFileName(file);
    store.Restore();

    const FolderEvents events(dir.path());
    store.SaveAtClosing();
    const FolderEvents::Counts counts = events.Of("Progs.ini");
    EXPECT_EQ(counts.opens, c.opens);
    EXPECT_EQ(counts.replacements, 1);
  }
}

}  // namespace
}  // namespace tavrin
