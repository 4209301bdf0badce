/*
 * Puts findings into English at three levels of detail. LineNote words a single Finding, whose
 * kind decides which of its other fields are read. SummaryNotes turns the tallies kept in Findings
 * into a sentence for a kind, with line numbers, and CountsOfNotes reduces them to bare counts
 * that continue another sentence. The helpers make verbs agree with the count and hold the wording
 * that several notes share. The findings are only read, and each text is built anew.
 */
#include "read/FindingWords.h"

#include "Error.h"
#include "text/Counted.h"

namespace tavrin {
namespace {

constexpr char16_t kNulCause[] = u"a crash while the log was written leaves them";
// Shared by the line note and the summary of cut lines, so that both give the same cause.
constexpr char16_t kCutCause[] = u"a log being written or a crash leaves it";

bool IsUtf8(const UndecodedReading& how) { return how.encoding == "UTF-8"; }

// `one` matters only in the last wording, where it picks "its" or "their"; the other two read the
// same for one line or many.
Text HowRead(const UndecodedReading& how, bool one) {
  if (!how.read_as.empty()) return u"read as " + Ascii(how.read_as);
  if (!IsUtf8(how)) return u"read as replacement characters";
  return (one ? u"its" : u"their") + Text(u" ill-formed bytes read as U+FFFD");
}

Text Unmapped(const UndecodedReading& how) {
  return u"bytes that " + Ascii(how.encoding) + u" does not map";
}

Text Quoted(TextView value) { return u"'" + Text(value) + u"'"; }

// "COMMENT", "COMMENT and NAME", "CALLSIGN, COMMENT and NAME".
Text ColumnNames(std::uint32_t columns) {
  std::vector<TextView> names;
  for (std::size_t col = 0; col < kColumnTitles.size(); ++col) {
    // Bit 0 stands for the first title, so a mask of 5 names the first and the third, in column
    // order.
    if ((columns >> col) & 1u) names.push_back(kColumnTitles[col]);
  }
  Text text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The last name is tested for first, so two names are joined by "and" without a comma, and a
    // single name gets no joiner.
    if (i > 0) text += i + 1 == names.size() ? u" and " : u", ";
    text += names[i];
  }
  return text;
}

// Every column but kFreqRx and kTxPwr is called a frequency, so a refusal that names some other
// column needs a case of its own here.
TextView ValueName(LogColumn column) {
  switch (column) {
    case kFreqRx:
      return u"receive frequency";
    case kTxPwr:
      return u"power";
    default:
      return u"frequency";
  }
}

// The wording has two strengths: a missing call and a date before 1930 are refused, while the
// other values only may be.
Text RefusalNote(const Finding& found) {
  switch (found.refusal) {
    case Refusal::kNoCall:
      return u"no call; logbooks refuse the QSO";
    case Refusal::kBefore1930:
      return u"date " + Quoted(found.value) + u" is before 1930; logbooks refuse it";
    case Refusal::kEndsBeforeStart:
      return u"the QSO ends before it starts; logbooks may refuse it";
    case Refusal::kNoFrequency:
      return u"no frequency; logbooks may refuse the QSO";
    case Refusal::kNotANumber:
      return Text(ValueName(found.column)) + u" " + Quoted(found.value) +
             u" is not a number; logbooks may refuse it";
    case Refusal::kNotAboveZero:
      return Text(ValueName(found.column)) + u" " + Quoted(found.value) +
             u" is not above zero; logbooks may refuse it";
  }
  // Each enumerator returns above, so only a value outside the enum gets here and gives an empty
  // note.
  return {};
}

// "windows-1252 cannot hold 3 characters of COMMENT and NAME, written as '?'.": the full stop
// spelled out, as a closing quote gets none of its own.
Text ChangedNote(const Finding& found, TextView written_as) {
  return Text(found.value) + u" cannot hold " + Counted(found.count, u"character", u"characters") +
         u" of " + ColumnNames(found.columns) + u", written as " + Text(written_as) + u".";
}

Text UndecodedSummary(const FoundLines& lines, const UndecodedReading& how) {
  const bool one = lines.count() == 1;
  // For UTF-8 the whole line is called invalid; for a code page the note names the bytes it does
  // not map.
  const Text what = IsUtf8(how) ? Text(one ? u" line is not UTF-8" : u" lines are not UTF-8")
                                : (one ? u" line holds " : u" lines hold ") + Unmapped(how);
  return Number(lines.count()) + what + u" (" + LinesText(lines) + u"); " + HowRead(how, one);
}

// The summary of the QSOs of `lines`: "2 QSOs have more fields ... (lines 3, 7)" and `after`.
Text QsosSummary(const FoundLines& lines, TextView one, TextView many, TextView what,
                 TextView after = {}) {
  // The pieces are joined as they come, so `one`, `many` and `what` must each bring a leading
  // blank, and `after` its own punctuation.
  return QsoCount(lines.count()) + Text(Plural(lines.count(), one, many)) + Text(what) + u" (" +
         LinesText(lines) + u")" + Text(after);
}

}  // namespace

Text QsoCount(std::size_t qsos) { return Counted(qsos, u"QSO", u"QSOs"); }

Text LinesText(const FoundLines& lines) {
  Text text = Text(Plural(lines.count(), u"line ", u"lines "));
  bool first = true;
  for (const int line : lines.first()) {
    text += (first ? u"" : u", ") + Number(static_cast<std::size_t>(line));
    first = false;
  }
  // count() covers all the lines but first() holds at most kKept of them, so 12 lines give five
  // numbers and "and 7 more".
  if (lines.count() > lines.first().size()) {
    text += u" and " + Number(lines.count() - lines.first().size()) + u" more";
  }
  return text;
}

// The kind must match the fields that are filled: kUndecoded dereferences `reading` and kFailed
// dereferences `failure`, and both are null by default.
Text LineNote(const Finding& found) {
  switch (found.kind) {
    case FindingKind::kNulBytes:
      return Counted(found.count, u"NUL byte", u"NUL bytes") + u", left out; " + kNulCause;
    case FindingKind::kUndecoded:
      if (!IsUtf8(*found.reading)) {
        return Unmapped(*found.reading) + u", " + HowRead(*found.reading, true);
      }
      return u"not UTF-8; " + HowRead(*found.reading, true);
    case FindingKind::kCutShort:
      return u"cut short; " + Text(kCutCause);
    case FindingKind::kFailed:
      return found.failure->message();
    case FindingKind::kMoreFields:
      return Number(found.count) + u" fields, more than WSJT-X writes; COMMENT holds fields " +
             Number(found.first_field) + u" to " + Number(found.last_field) +
             u", commas included: " + Quoted(found.value) + u".";
    case FindingKind::kPowerInWatts:
      return u"power " + Quoted(found.value) + u" is written as " + Text(found.written) +
             u", in watts";
    case FindingKind::kRefused:
      return RefusalNote(found);
    case FindingKind::kUnheld:
      // This kind and the next differ only in what is said to stand for the characters that did
      // not fit.
      return ChangedNote(found, u"'?'");
    case FindingKind::kNearestLetters:
      return ChangedNote(found, u"their nearest letters");
    case FindingKind::kRepeated:
      return u"the same QSO as line " + Number(static_cast<std::size_t>(found.same_as)) +
             u"; WSJT-X logs a QSO twice when it is logged twice";
  }
  return {};
}

// A kind without lines adds nothing, so the result may be empty. kUnheld and kRepeated have no
// entry of their own; the lines of kUnheld are counted through RefusingQsos.
std::vector<SummaryNote> SummaryNotes(const Findings& found) {
  std::vector<SummaryNote> notes;
  const auto add = [&](FindingKind kind, Text text) { notes.push_back({kind, std::move(text)}); };
  using Kind = FindingKind;
  if (const FoundLines& lines = found.Lines(Kind::kUndecoded); !lines.empty()) {
    // One reading words the whole summary, as Findings keeps a single one for all its lines.
    add(Kind::kUndecoded, UndecodedSummary(lines, found.reading));
  }
  if (const FoundLines& lines = found.Lines(Kind::kNulBytes); !lines.empty()) {
    add(Kind::kNulBytes, Counted(lines.count(), u"line holds", u"lines hold") + u" NUL bytes (" +
                             LinesText(lines) + u"), which were left out; " + kNulCause);
  }
  if (const FoundLines& lines = found.Lines(Kind::kCutShort); !lines.empty()) {
    add(Kind::kCutShort, LinesText(lines) + Text(Plural(lines.count(), u" is", u" are")) +
                             u" cut short and left out; " + kCutCause);
  }
  if (const FoundLines& lines = found.Lines(Kind::kMoreFields); !lines.empty()) {
    add(Kind::kMoreFields,
        QsosSummary(lines, u" has", u" have", u" more fields than WSJT-X writes",
                    u"; a comma typed in a comment, name or power adds one, so COMMENT holds "
                    u"every field between TX_PWR and NAME, commas included"));
  }
  if (const FoundLines& lines = found.Lines(Kind::kPowerInWatts); !lines.empty()) {
    add(Kind::kPowerInWatts, QsosSummary(lines, u" gives", u" give", u" the power with a unit",
                                         u"; written in watts, as ADIF wants"));
  }
  if (const FoundLines& lines = found.RefusingQsos(); !lines.empty()) {
    add(Kind::kRefused,
        QsosSummary(lines, u" holds", u" hold", u" values that logbooks may refuse"));
  }
  if (const FoundLines& lines = found.Lines(Kind::kNearestLetters); !lines.empty()) {
    add(Kind::kNearestLetters,
        QsosSummary(lines, u" holds", u" hold",
                    u" characters the code page lacks, written as their nearest letters"));
  }
  return notes;
}

// Each part starts with "; " so that it can follow the sentence before it directly. With nothing
// to add the text is empty.
Text CountsOfNotes(const Findings& found) {
  Text rest;
  const bool failures = !found.Lines(FindingKind::kFailed).empty();
  if (const std::size_t more = found.Lines(FindingKind::kMoreFields).count(); more > 0) {
    // "more" sets these QSOs apart from the failing ones: two of them give "; 2 more have" beside
    // failures and "; 2 have" without any.
    rest += u"; " + Number(more) + (failures ? u" more" : u"") +
            Text(Plural(more, u" has", u" have")) + u" more fields than WSJT-X writes";
  }
  if (const std::size_t powers = found.Lines(FindingKind::kPowerInWatts).count(); powers > 0) {
    rest += u"; " + Number(powers) + Text(Plural(powers, u" gives", u" give")) +
            u" the power with a unit";
  }
  if (const std::size_t refused = found.RefusingQsos().count(); refused > 0) {
    rest += u"; " + Counted(refused, u"holds", u"hold") + u" values that logbooks may refuse";
  }
  if (const std::size_t nearest = found.Lines(FindingKind::kNearestLetters).count(); nearest > 0) {
    rest += u"; " + Counted(nearest, u"holds", u"hold") +
            u" characters written as their nearest letters";
  }
  if (const std::size_t cut = found.Lines(FindingKind::kCutShort).count(); cut > 0) {
    // The parts above leave their subject to the sentence they continue, which counts QSOs. A cut
    // line is not one of those, so this part names "line" itself.
    rest += u"; " + Counted(cut, u"line is", u"lines are") + u" cut short";
  }
  // Only the number is given here; which earlier line holds the same QSO is told by LineNote.
  if (const std::size_t repeated = found.Lines(FindingKind::kRepeated).count(); repeated > 0) {
    rest += u"; " + Counted(repeated, u"repeats", u"repeat") + u" an earlier QSO";
  }
  return rest;
}

}  // namespace tavrin
