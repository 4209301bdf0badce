#include "Prefaulter.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace tavrin {
namespace {

// Pages are asked for a huge page at a time, and never more than this far ahead of the writer,
// so that room reserved but never written costs little memory.
constexpr std::size_t kStep = std::size_t{1} << 21;
constexpr std::size_t kLead = 8 * kStep;
constexpr std::size_t kSmallest = 4 * kLead;

}  // namespace

void Prefaulter::Start(const void* data, std::size_t bytes, std::size_t filled) {
  Stop();
#ifdef MADV_POPULATE_WRITE
  if (data == nullptr || bytes < kSmallest || std::thread::hardware_concurrency() < 2) return;
  // madvise takes whole pages: from the first huge page boundary inside the buffer, which the
  // writer reaches last of all the bytes before it, to the last whole page.
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + kStep - 1) & ~(kStep - 1);
  const std::uintptr_t last = (start + bytes) & ~std::uintptr_t{4095};
  if (first >= last) return;
  stop_.store(false);
  filled_.store(filled);
  thread_ = std::thread(&Prefaulter::Run, this, reinterpret_cast<char*>(start), first - start,
                        last - start);
#else
  (void)data;
  (void)bytes;
  (void)filled;
#endif
}

void Prefaulter::Stop() {
  if (!thread_.joinable()) return;
  stop_.store(true);
  // A change of the value wakes a thread that waits for the writer.
  filled_.fetch_add(1);
  filled_.notify_one();
  thread_.join();
}

// Faults in the bytes from `begin` to `end` of the buffer at `data`, both page aligned.
void Prefaulter::Run(char* data, std::size_t begin, std::size_t end) {
#ifdef MADV_POPULATE_WRITE
  std::size_t done = begin;
  while (done < end && !stop_.load()) {
    const std::size_t filled = filled_.load();
    if (done >= filled + kLead) {
      filled_.wait(filled);
      continue;
    }
    const std::size_t step = std::min(kStep, end - done);
    // A failure (an old kernel, no memory left) only leaves the writer to fault the pages in.
    if (madvise(data + done, step, MADV_POPULATE_WRITE) != 0) return;
    done += step;
  }
#else
  (void)data;
  (void)begin;
  (void)end;
#endif
}

}  // namespace tavrin
