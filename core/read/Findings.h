#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <string>

#include "read/LogLayout.h"
#include "text/Text.h"

namespace tavrin {

class Error;

// How the lines that were not valid in a log's encoding were read.
struct UndecodedReading {
  std::string encoding;  // "UTF-8", or the code page of a log without a byte-order mark
  std::string read_as;   // the code page that read such a UTF-8 line instead; empty where
                         // replacement characters stand for the bytes that were not valid
};

// What a conversion finds about a line besides the record it writes.
enum class FindingKind : std::size_t {
  kNulBytes,        // NULs left out of the line: `count`
  kUndecoded,       // bytes not valid in the log's encoding: `reading` says how they were read
  kCutShort,        // a last line without its line end that stops before NAME, left out
  kFailed,          // a QSO that does not convert: `failure`
  kMoreFields,      // more fields than its layout: `count` fields, COMMENT holds fields
                    // `first_field` to `last_field` (from 1), `value` commas included
  kPowerInWatts,    // a power with a unit: `value` as typed, `written` in watts
  kRefused,         // a value logbooks refuse: `refusal`, its `column` and `value`
  kUnheld,          // `count` characters of `columns` written as "?"; `value` the code page
  kNearestLetters,  // `count` characters of `columns` written as their nearest letters
  kRepeated,        // the same QSO as the one of line `same_as`
};
inline constexpr std::size_t kFindingKinds = 10;

// Why logbooks refuse a value.
enum class Refusal {
  kNoCall,
  kBefore1930,       // a date
  kEndsBeforeStart,  // the QSO
  kNoFrequency,
  kNotANumber,    // FREQ, FREQ_RX or TX_PWR is not an ADIF number
  kNotAboveZero,  // a frequency
};

// One finding about one line. The views are valid only while the finding is handed on.
struct Finding {
  FindingKind kind;
  int line = 0;  // the log line, from 1; 0 where unknown
  int row = 0;   // the QSO's number, from 1; 0 for a line that is no QSO
  std::size_t count = 0;
  std::size_t first_field = 0;
  std::size_t last_field = 0;
  int same_as = 0;
  Refusal refusal = Refusal::kNoCall;
  LogColumn column = kDateOn;
  std::uint32_t columns = 0;  // a bit for each LogColumn
  TextView value{};
  TextView written{};
  const Error* failure = nullptr;
  const UndecodedReading* reading = nullptr;
};

// How many lines had a kind of finding, and the first few of them: what the notes name, in
// memory that does not grow with the log.
class FoundLines {
 public:
  static constexpr std::size_t kKept = 5;

  // Counts a line, once however many findings of the kind it has one after another.
  void Add(int line);
  // Counts another's lines after these.
  void Add(const FoundLines& more);

  std::size_t count() const noexcept { return count_; }
  bool empty() const noexcept { return count_ == 0; }
  std::span<const int> first() const noexcept {
    return std::span<const int>(first_).first(std::min(count_, kKept));
  }

 private:
  std::size_t count_ = 0;
  std::array<int, kKept> first_{};
  int last_ = -1;
};

// What a conversion found, filled as the log streams past: for each kind of finding the lines
// that had it; the QSOs that hold values logbooks refuse; how undecodable lines were read; and
// the failure that stopped the conversion. Each finding is also handed to a listener, if any,
// as it is found, which is how a front end lists them all without their being kept.
class Findings {
 public:
  using Listener = std::function<void(const Finding&)>;

  explicit Findings(Listener listener = {}) : listener_(std::move(listener)) {}

  void Add(const Finding& finding);
  // Adds what another conversion of the same log found, kind by kind.
  void Add(const Findings& more);

  const FoundLines& Lines(FindingKind kind) const { return lines_[static_cast<std::size_t>(kind)]; }
  // The QSOs that hold values logbooks refuse: refused values and characters written as "?".
  const FoundLines& RefusingQsos() const noexcept { return refusing_; }
  // The failing QSOs among the first `kFirstRows`, as for a file that is no log at all.
  static constexpr int kFirstRows = 10;
  int FailedAmongFirst() const noexcept { return failed_among_first_; }

  int qsos = 0;  // the QSOs of the source, failing or not
  UndecodedReading reading;
  std::exception_ptr failure;  // the failure that stopped the conversion, if any

  // Throws the failure that stopped the conversion, if any.
  void ThrowFailure() const {
    if (failure) std::rethrow_exception(failure);
  }

 private:
  Listener listener_;
  std::array<FoundLines, kFindingKinds> lines_{};
  FoundLines refusing_;
  int failed_among_first_ = 0;
};

}  // namespace tavrin
