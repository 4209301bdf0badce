#pragma once

#include <cstddef>

namespace tavrin {

// Asks the system to back the large buffer at `data` with huge pages as it is first written.
// A buffer of a few hundred megabytes then costs a few hundred page faults instead of tens of
// thousands, which is most of the time of filling it. Small buffers are left alone; the advice
// changes no content and may be ignored.
void AdviseHugePages(const void* data, std::size_t bytes);

}  // namespace tavrin
