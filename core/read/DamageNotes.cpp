#include "read/DamageNotes.h"

namespace tavrin {
namespace {

constexpr char16_t kNulCause[] = u"a crash while the log was written leaves them";

Text Number(std::size_t n) { return Ascii(std::to_string(n)); }

template <class Has>
std::vector<int> LinesWith(const std::vector<DamagedLine>& damaged, Has has) {
  std::vector<int> lines;
  for (const DamagedLine& line : damaged) {
    if (has(line)) lines.push_back(line.line);
  }
  return lines;
}

Text HowNotUtf8IsRead(const std::string& read_as, bool one) {
  if (!read_as.empty()) return u"read as " + Ascii(read_as);
  return (one ? u"its" : u"their") + Text(u" ill-formed bytes read as U+FFFD");
}

}  // namespace

Text LinesText(const std::vector<int>& lines) {
  constexpr std::size_t kLinesShown = 5;
  Text text = lines.size() == 1 ? u"line " : u"lines ";
  for (std::size_t i = 0; i < lines.size() && i < kLinesShown; ++i) {
    text += (i == 0 ? u"" : u", ") + Number(static_cast<std::size_t>(lines[i]));
  }
  if (lines.size() > kLinesShown) text += u" and " + Number(lines.size() - kLinesShown) + u" more";
  return text;
}

Text NulLinesSummary(const std::vector<DamagedLine>& damaged) {
  const std::vector<int> lines =
      LinesWith(damaged, [](const DamagedLine& d) { return d.nuls > 0; });
  if (lines.empty()) return {};
  const bool one = lines.size() == 1;
  return Number(lines.size()) + (one ? u" line holds" : u" lines hold") + u" NUL bytes (" +
         LinesText(lines) + u"), which were left out; " + kNulCause;
}

Text NulLineNote(const DamagedLine& damaged) {
  return Number(damaged.nuls) + (damaged.nuls == 1 ? u" NUL byte" : u" NUL bytes") +
         u", left out; " + kNulCause;
}

Text NotUtf8LinesSummary(const std::vector<DamagedLine>& damaged, const std::string& read_as) {
  const std::vector<int> lines =
      LinesWith(damaged, [](const DamagedLine& d) { return d.not_utf8; });
  if (lines.empty()) return {};
  const bool one = lines.size() == 1;
  return Number(lines.size()) + (one ? u" line is" : u" lines are") + u" not UTF-8 (" +
         LinesText(lines) + u"); " + HowNotUtf8IsRead(read_as, one);
}

Text NotUtf8LineNote(const std::string& read_as) {
  return u"not UTF-8; " + HowNotUtf8IsRead(read_as, true);
}

}  // namespace tavrin
