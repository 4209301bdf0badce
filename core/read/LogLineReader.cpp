#include "read/LogLineReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "Error.h"
#include "text/CodeUnit.h"
#include "text/FileError.h"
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

// Whether bytes[pos, pos + width) is a NUL.
bool IsNul(std::string_view bytes, std::size_t pos, std::size_t width) {
  return bytes[pos] == '\0' && (width == 1 || bytes[pos + 1] == '\0');
}

// The first NUL `width` bytes wide at a multiple of `width` from `pos` on, or the size.
std::size_t FindNul(std::string_view bytes, std::size_t pos, std::size_t width) {
  if (width == 1) return std::min(bytes.find('\0', pos), bytes.size());
  for (; pos + width <= bytes.size(); pos += width) {
    if (IsNul(bytes, pos, width)) return pos;
  }
  return bytes.size();
}

// Why what is not a file is not read where only files are: reading it may wait for another
// program for good.
Text NotAFile(mode_t mode) {
  if (S_ISSOCK(mode)) return u"It is a socket, not a file";
  return Text(S_ISFIFO(mode) ? u"It is a named pipe" : u"It is a device") +
         u", not a file; tavrin-convert reads it";
}

// Where the run of NULs at `pos` ends; eight bytes are looked at a time.
std::size_t EndOfNulRun(std::string_view bytes, std::size_t pos, std::size_t width) {
  std::uint64_t word = 0;
  while (bytes.size() - pos >= sizeof word) {
    std::memcpy(&word, bytes.data() + pos, sizeof word);
    if (word != 0) break;
    pos += sizeof word;
  }
  while (pos + width <= bytes.size() && IsNul(bytes, pos, width)) pos += width;
  return pos;
}

}  // namespace

// Opening a named pipe without O_NONBLOCK waits for a writer, and a terminal would become the
// controlling one; neither is wanted where only files are read.
LogLineReader::LogLineReader(const std::filesystem::path& file, const CodePage& code_page,
                             std::size_t slice_bytes, Opens opens)
    : code_page_(code_page),
      source_{
          OpenFile(file, opens == Opens::kFilesOnly ? O_RDONLY | O_NONBLOCK | O_NOCTTY : O_RDONLY),
          file,
          {},
          std::max<std::size_t>(slice_bytes, 1)} {
  if (!source_.fd.valid()) throw FileError("Cannot open file", file, errno);
  struct stat status {};
  if (::fstat(source_.fd.get(), &status) != 0) return;
  if (S_ISREG(status.st_mode)) {
    source_.size = static_cast<std::uint64_t>(status.st_size);
  } else if (opens == Opens::kFilesOnly && !S_ISDIR(status.st_mode)) {
    throw NamingFileError(u"Cannot open file \"", file, u"\". " + NotAFile(status.st_mode));
  }
}

LogLineReader::LogLineReader(FileDescriptor fd, TextView name, const CodePage& code_page,
                             std::size_t slice_bytes)
    : code_page_(code_page),
      source_{std::move(fd), {}, Text(name), std::max<std::size_t>(slice_bytes, 1)} {}

LogLineReader::~LogLineReader() = default;

UndecodedReading LogLineReader::HowUndecodedWereRead() const {
  if (decoder_ && decoder_->kind() == TextDecoder::Kind::kCodePage) return {code_page_.name(), ""};
  return {"UTF-8", decoder_ ? decoder_->fallback() : ""};
}

bool LogLineReader::ReadSlice() {
  Source& source = source_;
  std::string& bytes = pending_.bytes;
  if (source.at_end) return false;
  const std::size_t start = bytes.size();
  // A small file takes a small buffer: each fresh page costs a fault, which is much of the
  // time of converting a short log. One byte more than the size expected sees the end.
  // A log that grew since it was opened (WSJT-X appends while it runs) is read on in whole
  // slices once its end has been passed.
  const bool size_known = source.size > 0 && source.read <= source.size;
  const std::uint64_t expected = size_known ? source.size - source.read : 0;
  const std::size_t slice =
      size_known
          ? static_cast<std::size_t>(std::min<std::uint64_t>(source.slice_bytes, expected + 1))
          : source.slice_bytes;
  bytes.resize(start + slice);
  const ssize_t got = SystemRead(source.fd.get(), bytes.data() + start, slice);
  const int error = errno;
  bytes.resize(start + static_cast<std::size_t>(got < 0 ? 0 : got));
  source.read += bytes.size() - start;
  if (got < 0) {
    if (source.file.empty())
      throw Error(u"Cannot read " + source.name + u". " + SystemErrorText(error));
    // A folder opens, and fails only here.
    throw FileError(error == EISDIR ? "Cannot open file" : "Cannot read file", source.file, error);
  }
  if (got == 0) source.at_end = true;
  return got > 0;
}

// A byte-order mark says the log's encoding itself, so it outranks the code page the reader was
// given.
void LogLineReader::StartDecoding() {
  std::string& bytes = pending_.bytes;
  while (bytes.size() < kUtf8Mark.size() && ReadSlice()) {
  }
  using Kind = TextDecoder::Kind;
  const std::string_view start(bytes);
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
  bytes.erase(0, mark);
  decoder_ = std::make_unique<TextDecoder>(kind, code_page_);
  pending_.nul_bytes = decoder_->NulBytes();
}

// Folds each run of NULs in the pending bytes from `from` on into one NUL, noting the run's
// length; a run that goes on from a NUL still pending adds to that one. The decoder takes
// whole characters, so the pending bytes start at a character and a NUL stands at a multiple
// of its width.
void LogLineReader::FoldNulRuns(std::size_t from) {
  const std::size_t width = pending_.nul_bytes;
  if (width == 0) return;
  std::string& bytes = pending_.bytes;
  std::size_t in = FindNul(bytes, from - from % width, width);
  std::size_t out = in;
  while (in < bytes.size()) {
    const std::size_t run_end = EndOfNulRun(bytes, in, width);
    if (out >= width && IsNul(bytes, out - width, width) && !pending_.nul_runs.empty()) {
      pending_.nul_runs.back() += run_end - in;
    } else {
      std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(out), width, '\0');
      out += width;
      pending_.nul_runs.push_back(run_end - in);
    }
    in = FindNul(bytes, run_end, width);
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(run_end),
              bytes.begin() + static_cast<std::ptrdiff_t>(in),
              bytes.begin() + static_cast<std::ptrdiff_t>(out));
    out += in - run_end;
  }
  bytes.resize(out);
}

// The bytes of the run of NULs that the NUL being scanned stands for.
std::uint64_t LogLineReader::TakeNulRun() {
  if (pending_.nul_runs.empty()) return std::max<std::size_t>(pending_.nul_bytes, 1);
  const std::uint64_t run = pending_.nul_runs.front();
  pending_.nul_runs.pop_front();
  return run;
}

// Drops the lines already handed out and decodes the next slice after the rest.
void LogLineReader::DecodeMore() {
  Window& window = window_;
  window.text.erase(0, window.next);
  window.dropped += window.next;
  window.scanned -= window.next;
  window.next = 0;
  const std::size_t fresh = pending_.bytes.size();
  if (!decoder_) {
    StartDecoding();
    FoldNulRuns(0);
  } else {
    ReadSlice();
    FoldNulRuns(fresh);
  }
  pending_.bytes.erase(0, decoder_->Decode(pending_.bytes, source_.at_end, window.text));
  window.decoded_all = source_.at_end && pending_.bytes.empty();
  Damage& damage = damage_;
  damage.starts.erase(damage.starts.begin(),
                      damage.starts.begin() + static_cast<std::ptrdiff_t>(damage.next_start));
  damage.next_start = 0;
  decoder_->TakeDamagedStarts(damage.starts);
}

// The line window_.text[begin, end) as it is handed out, its NULs left out, and what was
// damaged in it noted.
TextView LogLineReader::HandOut(std::size_t begin, std::size_t end) {
  Damage& damage = damage_;
  ++damage.handed_out;
  const auto nuls = static_cast<std::size_t>(
      std::min<std::uint64_t>(damage.line_nuls, std::numeric_limits<std::size_t>::max()));
  DamagedLine damaged{damage.handed_out, nuls};
  damage.line_nuls = 0;
  const std::uint64_t line_end = window_.dropped + end;
  while (damage.next_start < damage.starts.size() && damage.starts[damage.next_start] < line_end) {
    damaged.undecoded = true;
    ++damage.next_start;
  }
  if (damaged.nuls > 0 || damaged.undecoded) damage.lines.push_back(damaged);
  const TextView line = TextView(window_.text).substr(begin, end - begin);
  if (damaged.nuls == 0) return line;
  damage.without_nuls.clear();
  for (const char16_t unit : line) {
    if (unit != u'\0') damage.without_nuls.push_back(unit);
  }
  return damage.without_nuls;
}

bool LogLineReader::Next(TextView& line) {
  Window& window = window_;
  for (;;) {
    if (window.ended) return false;
    const TextView text(window.text);
    std::size_t end = FindLineEnd(text, window.scanned);
    while (end < text.size() && text[end] == u'\0') {
      damage_.line_nuls += TakeNulRun();
      end = FindLineEnd(text, end + 1);
    }
    window.scanned = end;
    // A CR at the end of what is decoded may still be followed by its LF.
    const bool found = end < text.size() && (end + 1 < text.size() || text[end] != u'\r');
    if (!found && !window.decoded_all) {
      DecodeMore();
      continue;
    }
    if (window.next == text.size()) {
      window.ended = true;
      return false;
    }
    line = HandOut(window.next, end);
    window.line_ended = end < text.size();
    if (end < text.size() && text[end] == u'\r') ++end;
    if (end < text.size() && text[end] == u'\n') ++end;
    window.next = end;
    window.scanned = end;
    return true;
  }
}

}  // namespace tavrin
