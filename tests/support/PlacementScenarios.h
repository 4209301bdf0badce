#pragma once

// The window-position scenarios, written once and run against each kind of window whose
// position is kept in Progs.ini: the placement store over a window the store's tests make up,
// the window keeper on a plain Qt window, and the program's main window. Plain C++, so that
// the store's tests and the window's tests run the same table, each in its own framework: a
// scenario gives the expectations that failed, or why the kind cannot play it.

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "WindowPlacement.h"
#include "support/Messages.h"
#include "support/TempDir.h"

namespace tavrin::test {

// A kind of window as the scenarios drive it. Frames are in work-area coordinates, as the
// file holds them. A kind that cannot do a step (such as refusing a close) says so with false,
// and the scenario is skipped for it.
class PlacementSubject {
 public:
  enum class State { kNormal, kMaximized, kMinimized, kApplicationMinimized };

  virtual ~PlacementSubject() = default;

  // From the next Open on, the window refuses to close.
  virtual bool RefuseCloses() = 0;
  // Makes the window with its position kept in `file`, and shows it; false when it does not
  // come up on the screen.
  virtual bool Open(const std::filesystem::path& file) = 0;
  // Asks the window to close, as the user does; false when it stays open.
  virtual bool Close() = 0;
  // Destroys the window, open or closed.
  virtual void Destroy() = 0;

  // Puts the frame of the window, in the normal state, at `frame`; false when it is not there.
  virtual bool Place(const PlacementRect& frame) = 0;
  virtual bool SetState(State state) = 0;
  virtual State CurrentState() = 0;
  virtual PlacementRect Frame() = 0;
  // Waits a while for the frame to be `frame`, and gives the frame it has then.
  virtual PlacementRect WaitForFrame(const PlacementRect& frame) = 0;
  // True while the window stands where the window system put it, with nothing applied.
  virtual bool PlacedByWindowSystem() = 0;

  // What a save writes besides the frame: the screen's size and pixels per inch, and the width
  // and height of the window's frame.
  virtual PlacementPoint ScreenSize() = 0;
  virtual int PixelsPerInch() = 0;
  virtual PlacementPoint FrameSize() = 0;

  // The messages the window showed since it was first made, as the user reads them.
  virtual std::vector<std::string> Messages() = 0;
  // A store's error message as this kind shows it.
  virtual std::string AsShown(const std::string& message) { return message; }
};

// What a scenario found: the expectations that failed, or why it was skipped.
class ScenarioResult {
 public:
  void Expect(bool holds, const std::string& what) {
    if (!holds) failures_.push_back(what);
  }
  void ExpectEqual(const std::string& actual, const std::string& expected,
                   const std::string& what) {
    if (actual != expected) {
      failures_.push_back(what + ": '" + actual + "', expected '" + expected + "'");
    }
  }
  void Skip(const std::string& why) { skipped_ = why; }

  const std::vector<std::string>& failures() const { return failures_; }
  const std::string& skipped() const { return skipped_; }
  std::string Report() const {
    std::string report;
    for (const std::string& failure : failures_) report += failure + "\n";
    return report;
  }

 private:
  std::vector<std::string> failures_;
  std::string skipped_;
};

namespace placement {

namespace fs = std::filesystem;
using State = PlacementSubject::State;

inline std::string Numbers(std::initializer_list<int> numbers) {
  std::string text;
  for (const int number : numbers) text += (text.empty() ? "" : ",") + std::to_string(number);
  return text;
}

inline std::string RectText(const PlacementRect& r) {
  return Numbers({r.left, r.top, r.right, r.bottom});
}

// The value of `key` in the file, or "missing".
inline std::string Key(const fs::path& file, const std::string& key) {
  const std::string bytes = ReadBytes(file);
  const auto at = bytes.find("\n" + key + "=");
  if (at == std::string::npos) return "missing";
  const auto begin = at + key.size() + 2;
  return bytes.substr(begin, bytes.find('\n', begin) - begin);
}

inline std::string Listed(const std::vector<std::string>& messages) {
  std::string list = "[";
  for (const std::string& message : messages) list += (list.size() > 1 ? " | " : "") + message;
  return list + "]";
}

// No file yet: the window keeps its place, and the close writes the section with its nine
// keys in order.
inline void FirstRun(PlacementSubject& window, const TempDir& dir, ScenarioResult& result) {
  const fs::path file = dir / "Progs.ini";
  result.Expect(window.Open(file), "the window did not show");
  result.Expect(window.PlacedByWindowSystem(), "moved at the first showing");
  result.Expect(!fs::exists(file), "the file was made by reading it");
  const std::string frame = RectText(window.Frame());
  const PlacementPoint screen = window.ScreenSize();
  const PlacementPoint border = window.FrameSize();
  const std::string suffix = "(" + std::to_string(screen.x) + "x" + std::to_string(screen.y) + ")";
  const std::string positions = Numbers({-1, -1, -border.x, -border.y});
  result.Expect(window.Close(), "the window did not close");
  result.ExpectEqual(ReadBytes(file),
                     "[TForm1]\nFormVersion=0\nFlags=0\nShowCmd=1\nPixelsPerInch=" +
                         std::to_string(window.PixelsPerInch()) + "\nMinMaxPos" + suffix + "=" +
                         positions + "\nMinMaxPos=" + positions + "\nNormPos" + suffix + "=" +
                         frame + "\nNormPos=" + frame + "\nVisible=0\n",
                     "the file after the close");
  const std::string closed = ReadBytes(file);
  window.Destroy();
  result.ExpectEqual(ReadBytes(file), closed, "the file after the destruction");
  result.ExpectEqual(Listed(window.Messages()), "[]", "messages");
}

// Closed in a state: the file has that state and the normal rectangle, and the window reopens
// in the normal state at that rectangle.
inline void ReopensAtTheRectangle(State state, const char* show_command, PlacementSubject& window,
                                  const TempDir& dir, ScenarioResult& result) {
  const fs::path file = dir / "Progs.ini";
  const PlacementRect frame{100, 50, 700, 500};
  result.Expect(window.Open(file), "the window did not show");
  result.Expect(window.Place(frame), "the frame did not move to " + RectText(frame));
  if (state != State::kNormal && !window.SetState(state)) {
    window.Destroy();
    return result.Skip("this kind of window cannot take that state");
  }
  result.Expect(window.Close(), "the window did not close");
  window.Destroy();
  result.ExpectEqual(Key(file, "ShowCmd"), show_command, "ShowCmd");
  result.ExpectEqual(Key(file, "NormPos"), RectText(frame), "NormPos");
  result.ExpectEqual(Key(file, "Visible"), "0", "Visible");

  result.Expect(window.Open(file), "the window did not show");
  result.ExpectEqual(RectText(window.WaitForFrame(frame)), RectText(frame), "reopened frame");
  result.Expect(window.CurrentState() == State::kNormal, "not reopened in the normal state");
  window.Destroy();
  result.ExpectEqual(Listed(window.Messages()), "[]", "messages");
}

// No save at closing: the destruction saves, and says so in "Visible".
inline void SavesAtDestruction(bool refuse_close, PlacementSubject& window, const TempDir& dir,
                               ScenarioResult& result) {
  if (refuse_close && !window.RefuseCloses()) {
    return result.Skip("this kind of window always closes");
  }
  const fs::path file = dir / "Progs.ini";
  result.Expect(window.Open(file), "the window did not show");
  if (refuse_close) {
    result.Expect(!window.Close(), "a refused close closed the window");
    result.Expect(!fs::exists(file), "a refused close saved");
  }
  window.Destroy();
  result.ExpectEqual(Key(file, "Visible"), "1", "Visible");
  result.ExpectEqual(Listed(window.Messages()), "[]", "messages");
}

// A file that cannot be written: the error at the close, the window closes all the same, and
// the same error once more at the destruction, since that save did not complete.
inline void UnwritableFile(PlacementSubject& window, const TempDir& dir, ScenarioResult& result) {
  WriteBytes(dir / "plain", "not a folder");
  const fs::path file = dir / "plain" / "Progs.ini";
  const std::string shown = window.AsShown(test::UnableToWrite(file));
  result.Expect(window.Open(file), "the window did not show");
  result.ExpectEqual(Listed(window.Messages()), "[]", "messages when shown");
  result.Expect(window.Close(), "the window did not close");
  result.ExpectEqual(Listed(window.Messages()), Listed({shown}), "messages at close");
  window.Destroy();
  result.ExpectEqual(Listed(window.Messages()), Listed({shown, shown}), "messages at destruction");
  result.ExpectEqual(ReadBytes(dir / "plain"), "not a folder", "the file in the way");
}

// The settings folder is made by the first save, for the user alone, and not by reading.
inline void MakesTheFolder(PlacementSubject& window, const TempDir& dir, ScenarioResult& result) {
  const fs::path config = dir / "config";
  const fs::path file = config / "Tavrin" / "Progs.ini";
  result.Expect(window.Open(file), "the window did not show");
  result.Expect(!fs::exists(config), "reading made the folder");
  result.Expect(window.Close(), "the window did not close");
  window.Destroy();
  result.Expect(ReadBytes(file).starts_with("[TForm1]\nFormVersion=0\n"), "no section saved");
  for (const fs::path& folder : {config, config / "Tavrin"}) {
    result.Expect(fs::status(folder).permissions() == fs::perms::owner_all,
                  folder.string() + " is not the user's alone");
  }
  result.ExpectEqual(Listed(window.Messages()), "[]", "messages");
}

}  // namespace placement

struct PlacementScenario {
  const char* name;
  std::function<void(PlacementSubject& window, const TempDir& dir, ScenarioResult& result)> run;
};

inline const std::vector<PlacementScenario>& PlacementScenarios() {
  using namespace placement;
  using std::bind_front;
  static const std::vector<PlacementScenario> kScenarios = {
      {"FirstRunKeepsThePlaceAndTheCloseWritesTheNineKeys", FirstRun},
      {"ReopensAtTheRectangleClosedNormal", bind_front(ReopensAtTheRectangle, State::kNormal, "1")},
      {"ReopensNormalAtTheRectangleClosedMaximized",
       bind_front(ReopensAtTheRectangle, State::kMaximized, "3")},
      {"ReopensNormalAtTheRectangleClosedMinimized",
       bind_front(ReopensAtTheRectangle, State::kMinimized, "2")},
      {"ReopensNormalAtTheRectangleClosedWithTheApplicationMinimized",
       bind_front(ReopensAtTheRectangle, State::kApplicationMinimized, "2")},
      {"NeverClosedSavesAtDestruction", bind_front(SavesAtDestruction, false)},
      {"RefusedCloseSavesAtDestruction", bind_front(SavesAtDestruction, true)},
      {"UnwritableFileFailsAtCloseAndAgainAtDestruction", UnwritableFile},
      {"TheFirstSaveMakesTheSettingsFolder", MakesTheFolder},
  };
  return kScenarios;
}

}  // namespace tavrin::test
