#pragma once

#include <csignal>
#include <filesystem>

namespace tavrin {

// The termination signals, which end a program unless it acts on them. A signal whose
// disposition is "ignore" (as under nohup) is left alone.
inline constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Holds the termination signals for as long as it lives: one that comes meanwhile is acted on,
// as it would have been, when the last hold goes. A hold covers every thread of the program.
class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;
};

// Removes a file's name when a termination signal ends the program while the object lives, so
// that an interrupted write leaves nothing behind. Up to eight names at a time; past that a
// name is not watched.
class RemoveOnSignal {
 public:
  explicit RemoveOnSignal(const std::filesystem::path& file);
  ~RemoveOnSignal();
  RemoveOnSignal(const RemoveOnSignal&) = delete;
  RemoveOnSignal& operator=(const RemoveOnSignal&) = delete;

 private:
  int slot_;  // -1 when no slot was free
};

}  // namespace tavrin
