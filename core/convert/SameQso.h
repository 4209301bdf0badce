#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "convert/QsoToAdif.h"

namespace tavrin {

// What decides whether two ADIF records are the same QSO: the call (letters in any case), the
// band (BAND, or the band of FREQ where BAND is missing or empty), the mode as Tavrin writes
// it (MODE with SUBMODE, so that a log's FT4 is MFSK with SUBMODE FT4, and an older record's
// MODE FT4 is that too), and the start (QSO_DATE and TIME_ON) within two minutes, to the
// second where both records give seconds.
//
// The texts are kept as hashes of their case-folded units, so that a key costs no heap block
// and an index of many thousand records stays small (32 bytes a key): two different calls and
// bands share a hash with a chance of about one in 10^19, two modes of the few there are one in
// 10^9, and either also needs the same start.
struct QsoKey {
  std::uint64_t call_band = 0;  // the call and the band
  std::uint32_t mode = 0;
  std::uint32_t submode = 0;  // 0 where there is none
  std::int64_t start = 0;     // seconds since 1970-01-01 00:00
  std::int32_t hour = 0;      // hours since then, by which an index is ordered first
  bool seconds = false;       // TIME_ON gave seconds

  bool operator==(const QsoKey&) const = default;
};

// The key of a record's fields, whatever their case; nothing where the record has no call or
// no readable QSO_DATE and TIME_ON, so that it is the same as no other.
std::optional<QsoKey> KeyOfRecord(std::span<const AdifField> fields);

// True when the two keys are the same QSO.
bool IsSameQso(const QsoKey& a, const QsoKey& b);

// The QSOs of ADIF files, to find a QSO among them. Add every key, then Seal, then look up.
class QsoIndex {
 public:
  void Reserve(std::size_t keys) { keys_.reserve(keys); }
  void Add(QsoKey key) {
    keys_.push_back(std::move(key));
    cached_ = false;
  }
  void Seal();
  bool Holds(const QsoKey& key) const;
  std::size_t size() const { return keys_.size(); }

 private:
  std::span<const QsoKey> KeysOfHour(std::int32_t hour) const;

  std::vector<QsoKey> keys_;
  // The keys of the hour looked up last: the QSOs of a log come in about the order of time, so
  // that most look-ups search only the few keys of the hour before.
  mutable std::int32_t cached_hour_ = 0;
  mutable std::size_t cached_begin_ = 0;
  mutable std::size_t cached_end_ = 0;
  mutable bool cached_ = false;
};

// A QSO of a log that the log holds more than once, and the earlier line that holds it.
struct RepeatedQso {
  int line;
  int first_line;
  bool operator==(const RepeatedQso&) const = default;
};

// The QSOs that `keys` (each with its line, in the order of the log) hold more than once, each
// repetition with the first line that holds the same QSO, in the order of their lines.
std::vector<RepeatedQso> RepeatedQsos(std::vector<std::pair<QsoKey, int>> keys);

}  // namespace tavrin
