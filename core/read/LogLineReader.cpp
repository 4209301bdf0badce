#include "read/LogLineReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <utility>

#include "Error.h"
#include "FileError.h"
#include "text/CodeUnit.h"
#include "text/Simd.h"
#include "text/TextDecoder.h"

namespace tavrin {
namespace {

// The byte-order marks that decide how a log is decoded; without one it is in the chosen code
// page.
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// The first unit from `pos` on that ends a line (CR or LF) or is a NUL, or the text's size.
// Eight units are looked at a time where the processor allows; only units up to CR stop it.
std::size_t FindLineEnd(std::u16string_view text, std::size_t pos) {
#if TAVRIN_SSE2
  const __m128i carriage_return = _mm_set1_epi16(u'\r');
  const __m128i zero = _mm_setzero_si128();
  while (text.size() - pos >= 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos));
    // A unit up to CR saturates to zero.
    const __m128i above = _mm_subs_epu16(units, carriage_return);
    const auto low = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(above, zero)));
    if (low == 0) {
      pos += 8;
      continue;
    }
    pos += static_cast<std::size_t>(std::countr_zero(low)) / 2;
    if (IsLineEnd(text[pos])) return pos;
    ++pos;
  }
#endif
  while (pos < text.size() && (text[pos] > u'\r' || !IsLineEnd(text[pos]))) ++pos;
  return pos;
}

}  // namespace

LogLineReader::LogLineReader(const std::filesystem::path& file, const CodePage& code_page,
                             std::size_t slice_bytes)
    : fd_(OpenFile(file, O_RDONLY)),
      file_(file),
      code_page_(code_page),
      slice_bytes_(std::max<std::size_t>(slice_bytes, 1)) {
  if (!fd_.valid()) throw FileError("Cannot open file", file, errno);
  struct stat status {};
  if (::fstat(fd_.get(), &status) == 0 && S_ISREG(status.st_mode)) {
    file_size_ = static_cast<std::uint64_t>(status.st_size);
  }
}

LogLineReader::LogLineReader(FileDescriptor fd, TextView name, const CodePage& code_page,
                             std::size_t slice_bytes)
    : fd_(std::move(fd)),
      name_(name),
      code_page_(code_page),
      slice_bytes_(std::max<std::size_t>(slice_bytes, 1)) {}

LogLineReader::~LogLineReader() = default;

UndecodedReading LogLineReader::HowUndecodedWereRead() const {
  if (decoder_ && decoder_->kind() == TextDecoder::Kind::kCodePage) return {code_page_.name(), ""};
  return {"UTF-8", decoder_ ? decoder_->fallback() : ""};
}

bool LogLineReader::ReadSlice() {
  if (end_of_file_) return false;
  const std::size_t start = bytes_.size();
  // A small file takes a small buffer: each fresh page costs a fault, which is much of the
  // time of converting a short log. One byte more than the size expected sees the end.
  // A log that grew since it was opened (WSJT-X appends while it runs) is read on in whole
  // slices once its end has been passed.
  const bool size_known = file_size_ > 0 && read_ <= file_size_;
  const std::uint64_t expected = size_known ? file_size_ - read_ : 0;
  const std::size_t slice =
      size_known ? static_cast<std::size_t>(std::min<std::uint64_t>(slice_bytes_, expected + 1))
                 : slice_bytes_;
  bytes_.resize(start + slice);
  const ssize_t got = SystemRead(fd_.get(), bytes_.data() + start, slice);
  const int error = errno;
  bytes_.resize(start + static_cast<std::size_t>(got < 0 ? 0 : got));
  read_ += bytes_.size() - start;
  if (got < 0) {
    if (file_.empty()) throw Error(u"Cannot read " + name_ + u". " + SystemErrorText(error));
    // A folder opens, and fails only here.
    throw FileError(error == EISDIR ? "Cannot open file" : "Cannot read file", file_, error);
  }
  if (got == 0) end_of_file_ = true;
  return got > 0;
}

// A byte-order mark says the log's encoding itself, so it outranks the code page the reader was
// given.
void LogLineReader::StartDecoding() {
  while (bytes_.size() < kUtf8Mark.size() && ReadSlice()) {
  }
  using Kind = TextDecoder::Kind;
  const std::string_view start(bytes_);
  Kind kind = code_page_.IsUtf8() ? Kind::kUtf8Lines : Kind::kCodePage;
  std::size_t mark = 0;
  if (start.starts_with(kUtf8Mark)) {
    kind = Kind::kUtf8Lines;
    mark = kUtf8Mark.size();
  } else if (start.starts_with(kUtf16LeMark)) {
    kind = Kind::kUtf16Le;
    mark = kUtf16LeMark.size();
  } else if (start.starts_with(kUtf16BeMark)) {
    kind = Kind::kUtf16Be;
    mark = kUtf16BeMark.size();
  }
  bytes_.erase(0, mark);
  decoder_ = std::make_unique<TextDecoder>(kind, code_page_);
}
// Drops the lines already handed out and decodes the next slice after the rest.
void LogLineReader::DecodeMore() {
  text_.erase(0, next_);
  dropped_ += next_;
  scanned_ -= next_;
  next_ = 0;
  if (!decoder_) {
    StartDecoding();
  } else {
    ReadSlice();
  }
  bytes_.erase(0, decoder_->Decode(bytes_, end_of_file_, text_));
  decoded_all_ = end_of_file_ && bytes_.empty();
  damaged_starts_.erase(damaged_starts_.begin(),
                        damaged_starts_.begin() + static_cast<std::ptrdiff_t>(damaged_next_));
  damaged_next_ = 0;
  decoder_->TakeDamagedStarts(damaged_starts_);
}

// The line text_[begin, end) as it is handed out, its NULs left out, and what was damaged in
// it noted.
TextView LogLineReader::HandOut(TextView text, std::size_t begin, std::size_t end) {
  ++line_;
  DamagedLine damage{line_, nuls_};
  nuls_ = 0;
  const std::uint64_t line_end = dropped_ + end;
  while (damaged_next_ < damaged_starts_.size() && damaged_starts_[damaged_next_] < line_end) {
    damage.undecoded = true;
    ++damaged_next_;
  }
  if (damage.nuls > 0 || damage.undecoded) damaged_.push_back(damage);
  TextView line = text.substr(begin, end - begin);
  if (damage.nuls == 0) return line;
  without_nuls_.clear();
  for (const char16_t unit : line) {
    if (unit != u'\0') without_nuls_.push_back(unit);
  }
  return without_nuls_;
}

bool LogLineReader::Next(TextView& line) {
  for (;;) {
    if (end_of_text_) return false;
    const TextView text(text_);
    std::size_t end = FindLineEnd(text, scanned_);
    while (end < text.size() && text[end] == u'\0') {
      ++nuls_;
      end = FindLineEnd(text, end + 1);
    }
    scanned_ = end;
    // A CR at the end of what is decoded may still be followed by its LF.
    const bool found = end < text.size() && (end + 1 < text.size() || text[end] != u'\r');
    if (!found && !decoded_all_) {
      DecodeMore();
      continue;
    }
    if (next_ == text.size()) {
      end_of_text_ = true;
      return false;
    }
    line = HandOut(text, next_, end);
    line_ended_ = end < text.size();
    if (end < text.size() && text[end] == u'\r') ++end;
    if (end < text.size() && text[end] == u'\n') ++end;
    next_ = end;
    scanned_ = end;
    return true;
  }
}

}  // namespace tavrin
