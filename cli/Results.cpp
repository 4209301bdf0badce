#include "Results.h"

#include <algorithm>

#include "read/FindingWords.h"
#include "text/Counted.h"
#include "text/FileError.h"

namespace tavrin {
namespace {

// The notes about the log's lines as they were read, which stand also where the conversion
// failed.
bool IsAboutReading(FindingKind kind) {
  return kind == FindingKind::kUndecoded || kind == FindingKind::kNulBytes ||
         kind == FindingKind::kCutShort;
}

// True when none of the first QSOs converts, as for a file that is no QSO log at all.
bool NoneOfTheFirstConverts(const Findings& found) {
  const int first = std::min(found.qsos, Findings::kFirstRows);
  return first > 0 && found.FailedAmongFirst() == first;
}

}  // namespace

Message Shown(const std::string& file, TextView dash) {
  return file == "-" ? Message(dash) : Message().Name(file);
}

Message ShownInput(const std::string& log) { return Shown(log, u"(standard input)"); }
Message ShownOutput(const std::string& output) { return Shown(output, u"(standard output)"); }

Message At(const std::string& log, int line) {
  Message where = ShownInput(log) << u":";
  if (line > 0) where << Number(static_cast<std::size_t>(line)) << u":";
  return where << u" ";
}

Message WriteFailure(const Message& shown, const WriteError& error) {
  const Text reason = WriteErrorReason(error);
  Message message = Message(shown) << u": " << error.message();
  // The reason in brackets, and the full stop after them.
  if (!reason.empty()) message << u" (" << reason << u").";
  return message;
}

Message CommandText(const std::string& log, const Error& error) {
  const auto* no_qsos = dynamic_cast<const NoQsoLinesError*>(&error);
  if (no_qsos == nullptr) return FailureMessage(error);
  return At(log) << FailureMessage(error) << u" (the log " << no_qsos->Content() << u").";
}

void SayNotes(const std::string& log, const Findings& found, Voice& voice) {
  for (const SummaryNote& note : SummaryNotes(found)) {
    if (found.failure && !IsAboutReading(note.kind)) continue;
    Message said = At(log) << note.text;
    // These name the QSOs a few at a time; the check lists every one.
    if (note.kind == FindingKind::kRefused || note.kind == FindingKind::kNearestLetters) {
      said << u"; --check names them";
    }
    voice.Say(said);
  }
}

Findings::Listener ListEachFinding(const std::string& log, Voice& voice) {
  return [&log, &voice](const Finding& finding) {
    voice.Say(At(log, finding.line) << LineNote(finding));
  };
}

int SumUpCheck(const Findings& found, Voice& voice) {
  const Text qsos = QsoCount(static_cast<std::size_t>(found.qsos));
  const std::size_t failed = found.Lines(FindingKind::kFailed).count();
  if (failed == 0) {
    voice.Tell(u"checked " + qsos + u", all convert" + CountsOfNotes(found) + u"\n");
    return 0;
  }
  Text summary = Number(failed) + u" of " + qsos + Text(Plural(failed, u" fails", u" fail")) +
                 u" to convert" + CountsOfNotes(found);
  if (NoneOfTheFirstConverts(found)) summary += u"; the file does not look like a WSJT-X log";
  voice.Say(summary);
  return 1;
}

}  // namespace tavrin
