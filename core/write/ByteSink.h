#pragma once

#include <string_view>

#include <utility>

#include "FileDescriptor.h"

namespace tavrin {

// Where composed bytes go, in order: the temporary file of a replacement, a spool, a device.
class ByteSink {
 public:
  virtual ~ByteSink() = default;

  // Takes the next bytes. Throws Error.
  virtual void Write(std::string_view bytes) = 0;

  // The descriptor that takes the bytes by plain writes, so that the kernel may copy a file
  // into it; -1 where there is none.
  virtual int PlainDescriptor() const { return -1; }
};

// An open file descriptor that takes the bytes as they come.
class DescriptorSink : public ByteSink {
 public:
  explicit DescriptorSink(int fd, WriteFunction write = SystemWrite)
      : fd_(fd), write_(std::move(write)) {}

  void Write(std::string_view bytes) override { WriteAll(fd_, bytes, write_); }

  int PlainDescriptor() const override {
    const auto* function = write_.target<decltype(&SystemWrite)>();
    return function != nullptr && *function == &SystemWrite ? fd_ : -1;
  }

 private:
  int fd_;
  WriteFunction write_;
};

// Takes every byte and keeps none: a conversion that only checks.
class DiscardSink : public ByteSink {
 public:
  void Write(std::string_view) override {}
};

}  // namespace tavrin
