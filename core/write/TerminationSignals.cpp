#include "write/TerminationSignals.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <iterator>
#include <mutex>

namespace tavrin {
namespace {

constexpr int kSignalCount = static_cast<int>(std::size(kTerminationSignals));
constexpr int kSlots = 8;

// What the handler reads is lock-free; the rest changes under `mutex`, and only while the
// handler is not installed or does not look at it.
struct Slot {
  std::atomic<bool> used{false};
  char path[PATH_MAX] = {};
};

std::mutex mutex;
int holds = 0;    // SignalHold objects alive
int watched = 0;  // RemoveOnSignal slots in use
bool installed = false;
struct sigaction previous[kSignalCount];
bool caught[kSignalCount] = {};

std::atomic<bool> holding{false};
std::atomic<bool> pending[kSignalCount];
Slot slots[kSlots];

int IndexOf(int signal_number) {
  for (int i = 0; i < kSignalCount; ++i) {
    if (kTerminationSignals[i] == signal_number) return i;
  }
  return 0;
}

extern "C" void OnTerminationSignal(int signal_number) {
  const int index = IndexOf(signal_number);
  if (holding.load()) {
    pending[index].store(true);
    return;
  }
  const int saved_errno = errno;
  for (Slot& slot : slots) {
    if (slot.used.load()) ::unlink(slot.path);
  }
  // Then as the program would have without us: the signal stays blocked until this returns, so
  // the raised one is taken by the restored action right after.
  ::sigaction(signal_number, &previous[index], nullptr);
  ::raise(signal_number);
  errno = saved_errno;
}

void Install() {
  if (installed) return;
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kTerminationSignals) sigaddset(&action.sa_mask, signal_number);
  for (int i = 0; i < kSignalCount; ++i) {
    ::sigaction(kTerminationSignals[i], nullptr, &previous[i]);
    caught[i] = previous[i].sa_handler != SIG_IGN;
    if (caught[i]) ::sigaction(kTerminationSignals[i], &action, nullptr);
  }
  installed = true;
}

void UninstallWhenUnused() {
  if (!installed || holds > 0 || watched > 0) return;
  for (int i = 0; i < kSignalCount; ++i) {
    if (caught[i]) ::sigaction(kTerminationSignals[i], &previous[i], nullptr);
  }
  installed = false;
}

}  // namespace

SignalHold::SignalHold() {
  const std::lock_guard lock(mutex);
  Install();
  if (holds++ == 0) holding.store(true);
}

SignalHold::~SignalHold() {
  std::unique_lock lock(mutex);
  if (--holds > 0) return;
  holding.store(false);
  UninstallWhenUnused();
  lock.unlock();
  // Acted on now, by whatever would have taken it: our handler while a name is watched, else
  // the program's own action.
  for (int i = 0; i < kSignalCount; ++i) {
    if (pending[i].exchange(false)) ::raise(kTerminationSignals[i]);
  }
}

RemoveOnSignal::RemoveOnSignal(const std::filesystem::path& file) : slot_(-1) {
  const std::string& name = file.native();
  if (name.size() >= PATH_MAX) return;
  const std::lock_guard lock(mutex);
  for (int i = 0; i < kSlots; ++i) {
    if (slots[i].used.load()) continue;
    std::memcpy(slots[i].path, name.c_str(), name.size() + 1);
    slots[i].used.store(true);
    slot_ = i;
    ++watched;
    Install();
    return;
  }
}

RemoveOnSignal::~RemoveOnSignal() {
  if (slot_ < 0) return;
  const std::lock_guard lock(mutex);
  slots[slot_].used.store(false);
  --watched;
  UninstallWhenUnused();
}

}  // namespace tavrin
