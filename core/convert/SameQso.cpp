#include "convert/SameQso.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <tuple>
#include <type_traits>

#include "convert/FreqToBand.h"
#include "convert/LocaleSettings.h"
#include "text/CaseFold.h"
#include "text/CodeUnit.h"

namespace tavrin {
namespace {

constexpr std::int64_t kWithin = 120;  // seconds
// Start times without seconds count from the start of their minute, so the neighbours looked at
// reach a minute further.
constexpr std::int64_t kLookAround = kWithin + 60;

TextView Trimmed(TextView value) {
  while (!value.empty() && value.front() <= u' ') value.remove_prefix(1);
  while (!value.empty() && value.back() <= u' ') value.remove_suffix(1);
  return value;
}

constexpr std::uint64_t kHashStart = 14695981039346656037ULL;

// Adds the value, trimmed and its ASCII letters folded, to an FNV-1a hash of its code units.
std::uint64_t Hashed(TextView value, std::uint64_t hash = kHashStart) {
  for (const char16_t unit : Trimmed(value)) hash = (hash ^ FoldAscii(unit)) * 1099511628211ULL;
  return hash;
}

// A mode's hash in 32 bits, never 0, which stands for no submode.
std::uint32_t ModeHash(TextView mode) {
  const std::uint64_t hash = Hashed(mode);
  const auto folded = static_cast<std::uint32_t>(hash ^ (hash >> 32));
  return folded != 0 ? folded : 1;
}

// The number of `count` digits at `pos`, or -1.
int DigitsAt(TextView text, std::size_t pos, std::size_t count) {
  if (text.size() < pos + count) return -1;
  int number = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (!IsAsciiDigit(text[i])) return -1;
    number = number * 10 + (text[i] - u'0');
  }
  return number;
}

// Days from 1970-01-01 to a date of the Gregorian calendar.
std::int64_t DaysFromCivil(int year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int year_of_era = year - era * 400;
  const int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return std::int64_t{era} * 146097 + day_of_era - 719468;
}

bool SameMode(const QsoKey& a, const QsoKey& b) {
  if (a.submode != 0 && b.submode != 0) return a.submode == b.submode;
  if (a.submode == 0 && b.submode == 0) return a.mode == b.mode;
  const QsoKey& with = a.submode == 0 ? b : a;
  const QsoKey& without = a.submode == 0 ? a : b;
  return without.mode == with.submode || without.mode == with.mode;
}

// The order of an index: by call and band, then by start. An object rather than a function,
// so that sorting and searching call it inline.
struct Before {
  bool operator()(const QsoKey& a, const QsoKey& b) const {
    return a.call_band != b.call_band ? a.call_band < b.call_band : a.start < b.start;
  }
};

// An index looks up the QSOs of a log in about the order of time, so it is ordered by the hour
// first: successive look-ups then search near each other, in memory the processor has at hand.
constexpr std::int64_t kHour = 3600;

// Within 32 bits for any date of four digits.
std::int32_t HourOf(std::int64_t start) {
  return static_cast<std::int32_t>(start >= 0 ? start / kHour : (start + 1) / kHour - 1);
}

// Keys against an hour alone.
struct HourOrder {
  bool operator()(const QsoKey& key, std::int32_t hour) const { return key.hour < hour; }
  bool operator()(std::int32_t hour, const QsoKey& key) const { return hour < key.hour; }
};

struct ByHour {
  bool operator()(const QsoKey& a, const QsoKey& b) const {
    if (a.hour != b.hour) return a.hour < b.hour;
    return Before{}(a, b);
  }
};

// Four bytes as a number, the first lowest, whatever the processor's order.
constexpr std::uint64_t Load4(const char* bytes) {
  if (std::is_constant_evaluated() || std::endian::native != std::endian::little) {
    std::uint64_t word = 0;
    for (int i = 3; i >= 0; --i) word = (word << 8) | static_cast<unsigned char>(bytes[i]);
    return word;
  }
  std::uint32_t word = 0;
  std::memcpy(&word, bytes, 4);
  return word;
}

// A tag of four to eight bytes as a number, its ASCII letters in lower case, so that finding
// the fields of a key compares numbers, not texts: every field of every record is looked at.
// 0 for a shorter or longer tag, which no key needs.
constexpr std::uint64_t TagWord(std::string_view tag) {
  if (tag.size() < 4 || tag.size() > 8) return 0;
  // The first and the last four bytes; where they overlap, they are the same bytes.
  const std::uint64_t word =
      Load4(tag.data()) | (Load4(tag.data() + tag.size() - 4) << (8 * (tag.size() - 4)));
  // Each byte from 'A' to 'Z' gains 0x20, all eight at once.
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x80 * kOnes;
  const std::uint64_t low_bits = word & (0x7F * kOnes);
  const std::uint64_t from_a = low_bits + (0x80 - 'A') * kOnes;  // high bit from 'A' up
  const std::uint64_t past_z = low_bits + (0x7F - 'Z') * kOnes;  // high bit past 'Z'
  const std::uint64_t upper = from_a & ~past_z & ~word & kHighBits;
  return word | (upper >> 2);
}

// The fields a key is made of, found in one pass over the record.
struct KeyFields {
  TextView call, date, time, band, freq, mode, submode;

  explicit KeyFields(std::span<const AdifField> fields) {
    for (const AdifField& field : fields) {
      const std::uint64_t tag = TagWord(field.tag);
      TextView* const found = tag == TagWord("call")       ? &call
                              : tag == TagWord("qso_date") ? &date
                              : tag == TagWord("time_on")  ? &time
                              : tag == TagWord("band")     ? &band
                              : tag == TagWord("freq")     ? &freq
                              : tag == TagWord("mode")     ? &mode
                              : tag == TagWord("submode")  ? &submode
                                                           : nullptr;
      if (found != nullptr && found->empty()) *found = Trimmed(field.value);
    }
  }
};

}  // namespace

std::optional<QsoKey> KeyOfRecord(std::span<const AdifField> fields) {
  const KeyFields found(fields);
  const TextView call = found.call;
  const TextView date = found.date;
  const TextView time = found.time;
  const int year = DigitsAt(date, 0, 4);
  const int month = DigitsAt(date, 4, 2);
  const int day = DigitsAt(date, 6, 2);
  const int hour = DigitsAt(time, 0, 2);
  const int minute = DigitsAt(time, 2, 2);
  if (call.empty() || year < 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 ||
      minute < 0) {
    return std::nullopt;
  }
  const int second = DigitsAt(time, 4, 2);
  QsoKey key;
  TextView band = found.band;
  if (band.empty()) band = FreqToBand(found.freq);
  // A unit that no text holds stands between the call and the band.
  key.call_band = Hashed(band, Hashed(u"\uFFFF", Hashed(call)));
  key.mode = ModeHash(found.mode);
  key.submode = found.submode.empty() ? 0 : ModeHash(found.submode);
  key.seconds = second >= 0;
  key.start = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 +
              (key.seconds ? second : 0);
  key.hour = HourOf(key.start);
  return key;
}

bool IsSameQso(const QsoKey& a, const QsoKey& b) {
  if (a.call_band != b.call_band || !SameMode(a, b)) return false;
  const bool to_the_second = a.seconds && b.seconds;
  const std::int64_t from = to_the_second ? a.start : a.start - a.start % 60;
  const std::int64_t to = to_the_second ? b.start : b.start - b.start % 60;
  return (from > to ? from - to : to - from) <= kWithin;
}

void QsoIndex::Seal() {
  std::sort(keys_.begin(), keys_.end(), ByHour{});
  cached_ = false;
}

std::span<const QsoKey> QsoIndex::KeysOfHour(std::int32_t hour) const {
  if (!cached_ || hour != cached_hour_) {
    const auto [first, last] = std::equal_range(keys_.begin(), keys_.end(), hour, HourOrder{});
    cached_begin_ = static_cast<std::size_t>(first - keys_.begin());
    cached_end_ = static_cast<std::size_t>(last - keys_.begin());
    cached_hour_ = hour;
    cached_ = true;
  }
  return std::span<const QsoKey>(keys_).subspan(cached_begin_, cached_end_ - cached_begin_);
}

bool QsoIndex::Holds(const QsoKey& key) const {
  const std::int64_t first = key.start - kLookAround;
  const std::int64_t last = key.start + kLookAround;
  // Each hour the reach touches: the first from the earliest start within it, the next from
  // its beginning.
  for (std::int32_t hour = HourOf(first); hour <= HourOf(last); ++hour) {
    QsoKey from;
    from.call_band = key.call_band;
    from.start = std::max(first, hour * kHour);
    const std::span<const QsoKey> keys = KeysOfHour(hour);
    for (auto it = std::lower_bound(keys.begin(), keys.end(), from, Before{});
         it != keys.end() && it->call_band == key.call_band && it->start <= last; ++it) {
      if (IsSameQso(*it, key)) return true;
    }
  }
  return false;
}

std::vector<RepeatedQso> RepeatedQsos(std::vector<std::pair<QsoKey, int>> keys) {
  std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
    return Before{}(a.first, b.first) || (!Before{}(b.first, a.first) && a.second < b.second);
  });
  std::vector<RepeatedQso> repeated;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto& [key, line] = keys[i];
    int first = line;
    // The neighbours on both sides within reach: a repetition may start earlier than the first.
    for (std::size_t j = i; j-- > 0 && keys[j].first.call_band == key.call_band &&
                            keys[j].first.start >= key.start - kLookAround;) {
      if (keys[j].second < first && IsSameQso(keys[j].first, key)) first = keys[j].second;
    }
    for (std::size_t j = i + 1; j < keys.size() && keys[j].first.call_band == key.call_band &&
                                keys[j].first.start <= key.start + kLookAround;
         ++j) {
      if (keys[j].second < first && IsSameQso(keys[j].first, key)) first = keys[j].second;
    }
    if (first != line) repeated.push_back({line, first});
  }
  std::sort(repeated.begin(), repeated.end(),
            [](const RepeatedQso& a, const RepeatedQso& b) { return a.line < b.line; });
  return repeated;
}

}  // namespace tavrin
