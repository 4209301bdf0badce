#include "convert/SameQso.h"

#include <algorithm>
#include <tuple>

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

bool IsTag(std::string_view tag, std::string_view lower) {
  return tag.size() == lower.size() &&
         std::equal(tag.begin(), tag.end(), lower.begin(),
                    [](char a, char b) { return FoldAscii(char16_t(a)) == char16_t(b); });
}

TextView Find(std::span<const AdifField> fields, std::string_view lower) {
  for (const AdifField& field : fields) {
    if (IsTag(field.tag, lower)) return field.value;
  }
  return {};
}

TextView Trimmed(TextView value) {
  while (!value.empty() && value.front() <= u' ') value.remove_prefix(1);
  while (!value.empty() && value.back() <= u' ') value.remove_suffix(1);
  return value;
}

// The value in upper or lower case for ASCII letters, as UTF-8.
std::string Cased(TextView value, bool upper) {
  Text cased(Trimmed(value));
  for (char16_t& unit : cased) {
    unit = FoldAscii(unit);
    if (upper && unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - 0x20);
  }
  return Utf16ToUtf8(cased);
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
  if (!a.submode.empty() && !b.submode.empty()) return a.submode == b.submode;
  if (a.submode.empty() && b.submode.empty()) return a.mode == b.mode;
  const QsoKey& with = a.submode.empty() ? b : a;
  const QsoKey& without = a.submode.empty() ? a : b;
  return without.mode == with.submode || without.mode == with.mode;
}

bool Before(const QsoKey& a, const QsoKey& b) {
  return std::tie(a.call_band, a.start) < std::tie(b.call_band, b.start);
}

}  // namespace

std::optional<QsoKey> KeyOfRecord(std::span<const AdifField> fields) {
  const TextView call = Trimmed(Find(fields, "call"));
  const TextView date = Trimmed(Find(fields, "qso_date"));
  const TextView time = Trimmed(Find(fields, "time_on"));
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
  TextView band = Trimmed(Find(fields, "band"));
  if (band.empty()) band = FreqToBand(Trimmed(Find(fields, "freq")), LocaleSettings{});
  key.call_band = Cased(call, true) + '\t' + Cased(band, false);
  key.mode = Cased(Find(fields, "mode"), true);
  key.submode = Cased(Find(fields, "submode"), true);
  key.seconds = second >= 0;
  key.start = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 +
              (key.seconds ? second : 0);
  return key;
}

bool IsSameQso(const QsoKey& a, const QsoKey& b) {
  if (a.call_band != b.call_band || !SameMode(a, b)) return false;
  const bool to_the_second = a.seconds && b.seconds;
  const std::int64_t from = to_the_second ? a.start : a.start - a.start % 60;
  const std::int64_t to = to_the_second ? b.start : b.start - b.start % 60;
  return (from > to ? from - to : to - from) <= kWithin;
}

void QsoIndex::Seal() { std::sort(keys_.begin(), keys_.end(), Before); }

bool QsoIndex::Holds(const QsoKey& key) const {
  QsoKey earliest{key.call_band, {}, {}, key.start - kLookAround, false};
  for (auto it = std::lower_bound(keys_.begin(), keys_.end(), earliest, Before);
       it != keys_.end() && it->call_band == key.call_band && it->start <= key.start + kLookAround;
       ++it) {
    if (IsSameQso(*it, key)) return true;
  }
  return false;
}

std::vector<RepeatedQso> RepeatedQsos(std::vector<std::pair<QsoKey, int>> keys) {
  std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
    return Before(a.first, b.first) || (!Before(b.first, a.first) && a.second < b.second);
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
