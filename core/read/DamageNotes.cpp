/*
 * Builds the sentences that tell which log lines were damaged and how they were read. The two
 * summaries first pick the line numbers that have one kind of damage, return an empty text where
 * there are none, and otherwise name them through LinesText. The notes for a single line take one
 * record or reading and make no such check. OpenedLogNotes runs the reader's damaged lines through
 * the summaries and keeps the texts that are not empty, NULs first.
 */
#include "read/DamageNotes.h"

#include "text/Counted.h"

namespace tavrin {
namespace {

constexpr char16_t kNulCause[] = u"a crash while the log was written leaves them";

template <class Has>
std::vector<int> LinesWith(const std::vector<DamagedLine>& damaged, Has has) {
  std::vector<int> lines;
  for (const DamagedLine& line : damaged) {
    if (has(line)) lines.push_back(line.line);
  }
  return lines;
}

bool IsUtf8(const UndecodedReading& how) { return how.encoding == "UTF-8"; }

// A filled `read_as` wins; only where it is empty does the encoding choose between the two
// replacement wordings.
Text HowRead(const UndecodedReading& how, bool one) {
  if (!how.read_as.empty()) return u"read as " + Ascii(how.read_as);
  if (!IsUtf8(how)) return u"read as replacement characters";
  return (one ? u"its" : u"their") + Text(u" ill-formed bytes read as U+FFFD");
}

Text Unmapped(const UndecodedReading& how) {
  return u"bytes that " + Ascii(how.encoding) + u" does not map";
}

}  // namespace

Text LinesText(const std::vector<int>& lines) {
  // The cap shortens the list, not the count: seven lines give five numbers and "and 2 more".
  constexpr std::size_t kLinesShown = 5;
  Text text = Text(Plural(lines.size(), u"line ", u"lines "));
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
  return Counted(lines.size(), u"line holds", u"lines hold") + u" NUL bytes (" + LinesText(lines) +
         u"), which were left out; " + kNulCause;
}

Text NulLineNote(const DamagedLine& damaged) {
  return Counted(damaged.nuls, u"NUL byte", u"NUL bytes") + u", left out; " + kNulCause;
}

Text UndecodedLinesSummary(const std::vector<DamagedLine>& damaged, const UndecodedReading& how) {
  const std::vector<int> lines =
      LinesWith(damaged, [](const DamagedLine& d) { return d.undecoded; });
  if (lines.empty()) return {};
  const bool one = lines.size() == 1;
  // The number goes in front, so each wording starts with a blank and a verb that agrees with it.
  const Text what = IsUtf8(how) ? Text(one ? u" line is not UTF-8" : u" lines are not UTF-8")
                                : (one ? u" line holds " : u" lines hold ") + Unmapped(how);
  return Number(lines.size()) + what + u" (" + LinesText(lines) + u"); " + HowRead(how, one);
}

std::vector<Text> OpenedLogNotes(const LogLineReader& reader) {
  std::vector<Text> notes;
  if (Text nuls = NulLinesSummary(reader.DamagedLines()); !nuls.empty()) {
    notes.push_back(std::move(nuls));
  }
  const UndecodedReading how = reader.HowUndecodedWereRead();
  if (how.read_as.empty()) {
    if (Text undecoded = UndecodedLinesSummary(reader.DamagedLines(), how); !undecoded.empty()) {
      notes.push_back(std::move(undecoded));
    }
  }
  return notes;
}

Text UndecodedLineNote(const UndecodedReading& how) {
  if (!IsUtf8(how)) return Unmapped(how) + u", " + HowRead(how, true);
  return u"not UTF-8; " + HowRead(how, true);
}

}  // namespace tavrin
