#include "convert/TimeToAdif.h"

#include <optional>

#include "Error.h"
#include "text/CaseFold.h"
#include "text/CodeUnit.h"

namespace tavrin {
namespace {

enum class Designator { kNone, kAm, kPm };

constexpr TextView kEnglishAm = u"am";  // "AM" and "PM", folded
constexpr TextView kEnglishPm = u"pm";

// The designators in the order they are tried, folded once for as long as the locale's
// strings stay the same. An empty string folds to an empty text, which never matches.
class FoldedDesignators {
 public:
  static const FoldedDesignators& For(const LocaleSettings& locale) {
    thread_local FoldedDesignators cache;
    if (cache.am_ != locale.am || cache.pm_ != locale.pm) cache = FoldedDesignators(locale);
    return cache;
  }

  // Matches at the start of `text`; sets `*length` to the code units consumed.
  Designator Match(TextView text, std::size_t* length) const {
    if ((*length = MatchFoldedPrefix(text, folded_am_)) != 0) return Designator::kAm;
    if ((*length = MatchFoldedPrefix(text, kEnglishAm)) != 0) return Designator::kAm;
    if ((*length = MatchFoldedPrefix(text, folded_pm_)) != 0) return Designator::kPm;
    if ((*length = MatchFoldedPrefix(text, kEnglishPm)) != 0) return Designator::kPm;
    return Designator::kNone;
  }

 private:
  FoldedDesignators() = default;
  explicit FoldedDesignators(const LocaleSettings& locale)
      : am_(locale.am), pm_(locale.pm), folded_am_(FoldCase(am_)), folded_pm_(FoldCase(pm_)) {}

  Text am_;
  Text pm_;
  Text folded_am_;
  Text folded_pm_;
};

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// Reads a time text left to right, skipping blanks before every item it reads.
class TimeTextReader {
 public:
  TimeTextReader(TextView text, const LocaleSettings& locale)
      : text_(text), locale_(locale), designators_(FoldedDesignators::For(locale)) {}

  std::optional<TimeOfDay> Read() {
    Designator designator = ReadDesignator();
    TimeOfDay time;
    if (!ReadNumber(&time.hour)) return std::nullopt;
    if (AcceptEither(u':', locale_.time_separator)) {
      if (!ReadNumber(&time.minute)) return std::nullopt;
      if (AcceptEither(u':', locale_.time_separator)) {
        if (!ReadNumber(&time.second)) return std::nullopt;
        if (AcceptEither(u'.', locale_.decimal_separator) && !ReadNumber(&time.millisecond)) {
          return std::nullopt;
        }
      }
    }
    if (designator == Designator::kNone) designator = ReadDesignator();
    SkipBlanks();
    if (pos_ != text_.size()) return std::nullopt;
    return Validate(time, designator);
  }

 private:
  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == u' ') ++pos_;
  }

  Designator ReadDesignator() {
    SkipBlanks();
    std::size_t length = 0;
    const Designator designator = designators_.Match(text_.substr(pos_), &length);
    pos_ += length;
    return designator;
  }

  bool AcceptEither(char16_t separator, char16_t locale_separator) {
    SkipBlanks();
    if (pos_ < text_.size() && (text_[pos_] == separator || text_[pos_] == locale_separator)) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool IsDigitAt(std::size_t pos) const { return pos < text_.size() && IsAsciiDigit(text_[pos]); }

  // Digits while the value is below 1000; a digit left over makes the text invalid.
  bool ReadNumber(int* value) {
    SkipBlanks();
    if (!IsDigitAt(pos_)) return false;
    *value = 0;
    while (*value < 1000 && IsDigitAt(pos_)) *value = *value * 10 + (text_[pos_++] - u'0');
    return !IsDigitAt(pos_);
  }

  static std::optional<TimeOfDay> Validate(TimeOfDay time, Designator designator) {
    if (designator != Designator::kNone) {
      if (time.hour < 1 || time.hour > 12) return std::nullopt;
      if (time.hour == 12) time.hour = 0;
      if (designator == Designator::kPm) time.hour += 12;
    }
    if (time.hour > 23 || time.minute > 59 || time.second > 59 || time.millisecond > 999) {
      return std::nullopt;
    }
    return time;
  }

  TextView text_;
  const LocaleSettings& locale_;
  const FoldedDesignators& designators_;
  std::size_t pos_ = 0;
};

bool StartsWithDigit(TextView text) { return !text.empty() && IsAsciiDigit(text[0]); }

// "HH:MM:SS", the form WSJT-X writes, whose digits are ADIF's as they stand. The general steps
// give the same for it unless a designator could match at its start, which takes one that
// starts with a digit: no other character folds to a digit. Anything else is left to them.
bool IsPlainAdifTime(TextView text, const LocaleSettings& locale) {
  return IsPlainTime(text, locale.time_separator) &&
         (text[0] < u'2' || (text[0] == u'2' && text[1] <= u'3')) && text[3] <= u'5' &&
         text[6] <= u'5' && !StartsWithDigit(locale.am) && !StartsWithDigit(locale.pm);
}

}  // namespace

Text TimeToAdif(TextView time, const LocaleSettings& locale) {
  if (IsPlainAdifTime(time, locale))
    return Text{time[0], time[1], time[3], time[4], time[6], time[7]};
  const std::optional<TimeOfDay> parsed = TimeTextReader(time, locale).Read();
  if (!parsed) throw ValueError(u"'" + Text(time) + u"' is not a valid time");
  char16_t digits[6];
  WriteDigits(digits, static_cast<unsigned>(parsed->hour), 2);
  WriteDigits(digits + 2, static_cast<unsigned>(parsed->minute), 2);
  WriteDigits(digits + 4, static_cast<unsigned>(parsed->second), 2);
  // Only the input's length decides: five code units give hours and minutes alone.
  return Text(digits, time.size() == 5 ? 4 : 6);
}

}  // namespace tavrin
