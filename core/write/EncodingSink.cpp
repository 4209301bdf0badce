#include "write/EncodingSink.h"

#include <algorithm>

#include "Error.h"
#include "text/CodeUnit.h"

namespace tavrin {
namespace {

// Large enough that a write costs little per byte, small enough to stay in the cache.
constexpr std::size_t kBufferBytes = std::size_t{1} << 18;

// A long value is encoded straight into the buffer this many code units at a time, so that
// the buffer never needs more room than a chunk's bytes.
constexpr std::size_t kChunkUnits = 8192;

}  // namespace

EncodingSink::EncodingSink(const CodePage& code_page, ByteSink& sink)
    : encoder_(code_page),
      utf8_(code_page.IsUtf8()),
      per_unit_(encoder_.DirectBytesPerUnit()),
      direct_(per_unit_ != 0),
      buffer_(kBufferBytes, '\0'),
      sink_(sink) {}

void EncodingSink::TaggedFieldInParts(std::string_view tag, TextView value) {
  if (!direct_) {
    encoded_.clear();
    encoder_.Append(value, encoded_);
  }
  const std::size_t units =
      !direct_ ? encoded_.size() : (utf8_ ? value.size() : encoder_.WrittenUnits(value));
  char* const end = PutHead(tag, units, Room(tag.size() + kMostLengthDigits + 3));
  used_ = static_cast<std::size_t>(end - buffer_.data());
  PutTextInChunks(value);
}

void EncodingSink::PutTextInChunks(TextView text) {
  if (!direct_) {
    Bytes(encoded_);
    return;
  }
  while (!text.empty()) {
    std::size_t units = std::min(text.size(), kChunkUnits);
    // A pair cut between two chunks would be two lone surrogates, each written as "?".
    if (units < text.size() && units > 1 && IsLeadSurrogate(text[units - 1])) --units;
    char* const end = PutText(text.substr(0, units), Room(units * per_unit_));
    used_ = static_cast<std::size_t>(end - buffer_.data());
    text.remove_prefix(units);
  }
}

void EncodingSink::Bytes(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t size = std::min(bytes.size(), buffer_.size());
    std::memcpy(Room(size), bytes.data(), size);
    used_ += size;
    bytes.remove_prefix(size);
  }
}

// Hands the buffer on and makes sure of `room` bytes after it.
void EncodingSink::Flush(std::size_t room) {
  if (used_ > 0 && !failure_) {
    try {
      sink_.Write(std::string_view(buffer_.data(), used_));
    } catch (const Error&) {
      failure_ = std::current_exception();
    }
  }
  used_ = 0;
  if (buffer_.size() < room) buffer_.resize(room);
}

void EncodingSink::Finish() {
  Flush();
  if (failure_) std::rethrow_exception(failure_);
}

}  // namespace tavrin
