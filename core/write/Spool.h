#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FileDescriptor.h"
#include "write/ByteSink.h"

namespace tavrin {

// Keeps bytes until it is known that they may be written out: in memory up to a limit, and
// beyond it in an unnamed temporary file, so that a large output costs bounded memory. Used
// where nothing may be written before the whole output is ready: standard output, devices,
// a file rewritten in place, and a Save that converts before it asks where to write.
class Spool : public ByteSink {
 public:
  // Small: each fresh page of memory costs a fault, where the file's pages cost less.
  static constexpr std::size_t kMemoryLimit = std::size_t{1} << 20;

  explicit Spool(std::size_t memory_limit = kMemoryLimit) : memory_limit_(memory_limit) {}

  // Throws Error "Stream write error" when the temporary file fails.
  void Write(std::string_view bytes) override;

  // 64 bits on every processor: a spool may outgrow a 32-bit std::size_t.
  std::uint64_t size() const noexcept { return size_; }

  // Writes every byte, in order, into `sink`. Throws the Error of the sink, or "Stream write
  // error" when the temporary file cannot be read back.
  void CopyTo(ByteSink& sink) const;

 private:
  void Spill();
  bool SendTo(int fd) const;

  std::size_t memory_limit_;
  std::uint64_t size_ = 0;
  std::string memory_;
  FileDescriptor file_;  // once the bytes outgrow memory_
};

}  // namespace tavrin
