#pragma once

#include <atomic>
#include <cstddef>
#include <thread>

namespace tavrin {

// Faults in the pages of a large buffer on a second thread, a little ahead of where the buffer
// is being filled. The kernel clears every fresh page before handing it out, and on a virtual
// machine that is a large part of the cost of filling a few hundred megabytes; this way it
// happens on the other core. The thread only asks the kernel for the pages and never touches
// their content, so what the buffer holds is the writer's alone. Small buffers, and machines
// with one core, are left alone.
class Prefaulter {
 public:
  Prefaulter() = default;
  ~Prefaulter() { Stop(); }
  Prefaulter(const Prefaulter&) = delete;
  Prefaulter& operator=(const Prefaulter&) = delete;

  // Starts on the `bytes` bytes at `data`, of which the first `filled` are written already.
  // Stops any earlier run first.
  void Start(const void* data, std::size_t bytes, std::size_t filled);

  // Reports that the first `filled` bytes are written; cheap enough to call often.
  void Filled(std::size_t filled) {
    filled_.store(filled, std::memory_order_relaxed);
    filled_.notify_one();
  }

  // Waits for the thread to end. The buffer may be freed after this.
  void Stop();

 private:
  void Run(char* data, std::size_t begin, std::size_t end);

  std::atomic<std::size_t> filled_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace tavrin
