#include "Convert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <ostream>

#include "AdifComparison.h"
#include "Error.h"
#include "FileError.h"
#include "FileIdentity.h"
#include "convert/LocaleSettings.h"
#include "convert/LogbookChecks.h"
#include "read/DamageNotes.h"
#include "read/LogLineReader.h"
#include "read/LogQsos.h"
#include "text/CodePage.h"
#include "text/CodePageEncoder.h"
#include "text/Counted.h"
#include "write/AdifExport.h"
#include "write/AtomicFile.h"
#include "write/ByteSink.h"
#include "write/Spool.h"

namespace tavrin {
namespace {

// "-" in the messages: words, where a file is a name.
Message Shown(const std::string& file, TextView dash) {
  return file == "-" ? Message(dash) : Message().Name(file);
}
Message ShownInput(const std::string& log) { return Shown(log, u"(standard input)"); }
Message ShownOutput(const std::string& out) { return Shown(out, u"(standard output)"); }

Text QsoCount(std::size_t qsos) { return Counted(qsos, u"QSO", u"QSOs"); }

// Where a message about the log points: "wsjtx.log: ", or "wsjtx.log:17: " for its line 17.
Message At(const std::string& log, int line = 0) {
  Message where = ShownInput(log) << u":";
  if (line > 0) where << Number(static_cast<std::size_t>(line)) << u":";
  return where << u" ";
}

// A write that failed, after the name of what was written and with the system's reason.
Message WriteFailure(const Message& shown, const WriteError& error) {
  Text reason = Utf8ToUtf16(error.stage());
  if (error.error_number() != 0) {
    reason += (reason.empty() ? u"" : u": ") + SystemErrorText(error.error_number());
  }
  Message message = Message(shown) << u": " << error.message();
  // The reason in brackets, and the full stop after them.
  if (!reason.empty()) message << u" (" << reason << u").";
  return message;
}

// The message of a failure as the command line shows it: where the program's own text says
// nothing to a user of a command, the plain reason follows it.
Message CommandText(const Error& error) {
  Message message = FailureMessage(error);
  if (dynamic_cast<const NoQsoLinesError*>(&error) != nullptr) {
    message << u" (the log has no lines).";
  }
  return message;
}

// The reader of the log the options name; standard input is read from a copy of its
// descriptor, which the reader closes. Throws Error.
std::unique_ptr<LogLineReader> OpenLog(const ConvertOptions& options, const CodePage& code_page,
                                       int input_fd) {
  if (options.log != "-") return std::make_unique<LogLineReader>(options.log, code_page);
  FileDescriptor input(::fcntl(input_fd, F_DUPFD_CLOEXEC, 0));
  if (!input.valid()) throw Error(u"Cannot read standard input. " + SystemErrorText(errno));
  return std::make_unique<LogLineReader>(std::move(input), u"standard input", code_page);
}

// Says once which lines of the log held bytes that were not valid in its encoding, and how they
// were read, and which held NUL bytes, which were left out.
void NoteDamagedLines(const std::string& log, const LogLineReader* reader, Voice& voice) {
  if (reader == nullptr) return;
  for (const Text& note :
       {UndecodedLinesSummary(reader->DamagedLines(), reader->HowUndecodedWereRead()),
        NulLinesSummary(reader->DamagedLines())}) {
    if (!note.empty()) voice.Say(At(log) << note);
  }
}

constexpr char16_t kShiftCause[] = u"a comma inside a comment, name or power may have shifted";

// Says once, after a conversion, how many QSO lines may hold shifted fields, and the first few.
void NoteShiftedLines(const std::string& log, const std::vector<ShiftedLine>& shifted,
                      Voice& voice) {
  if (shifted.empty()) return;
  std::vector<int> lines;
  for (const ShiftedLine& line : shifted) lines.push_back(line.line);
  voice.Say(At(log) << QsoCount(lines.size()) << Plural(lines.size(), u" has", u" have")
                    << u" more fields than WSJT-X writes (" << LinesText(lines) << u"); "
                    << kShiftCause << u" them");
}

// The lines of the QSOs that have notes, each once.
std::vector<int> LinesOfNotes(const std::vector<LogbookNote>& notes) {
  std::vector<int> lines;
  for (const LogbookNote& note : notes) {
    if (lines.empty() || lines.back() != note.line) lines.push_back(note.line);
  }
  return lines;
}

// Says once, after a conversion, how many QSOs hold values that logbooks may refuse.
void NoteLogbookRefusals(const std::string& log, const std::vector<LogbookNote>& notes,
                         Voice& voice) {
  if (notes.empty()) return;
  const std::vector<int> lines = LinesOfNotes(notes);
  voice.Say(At(log) << QsoCount(lines.size()) << Plural(lines.size(), u" holds", u" hold")
                    << u" values that logbooks may refuse (" << LinesText(lines)
                    << u"); --check names them");
}

Text ShiftedLineText(const ShiftedLine& shifted) {
  return shifted.sign == ShiftSign::kPropagationMode
             ? u"the PROP_MODE field holds no propagation mode; " + Text(kShiftCause) +
                   u" the fields"
             : Number(shifted.fields) + u" fields, more than WSJT-X writes; " + kShiftCause +
                   u" them";
}

// What --check found in a log.
struct Findings {
  int qsos = 0;
  std::vector<ConversionError> failures;
  std::vector<ShiftedLine> shifted;  // of every QSO, failing or not
  std::vector<LogbookNote> refusals;
  std::vector<RepeatedQso> repeated;  // QSOs the log holds more than once
};

// Converts every QSO of the log into nothing, for what that finds. Throws Error.
Findings Check(LogLineReader& reader, const CodePage& code_page) {
  Findings found;
  LogQsos source(reader);
  DiscardSink nowhere;
  RepeatFinder repeats;
  found.qsos = ExportAdif(source, LocaleSettings::FromEnvironment(), code_page, nowhere,
                          &found.failures, {}, RecordLayout::kCompact, &found.refusals, &repeats);
  found.shifted = source.ShiftedLines();
  found.repeated = repeats.Repeated();
  return found;
}

// The lines that may have shifted fields but convert: a line that fails is listed for its
// failure alone.
std::vector<ShiftedLine> ShiftedOnly(const Findings& found) {
  std::vector<int> failing;
  for (const ConversionError& failure : found.failures) failing.push_back(failure.line());
  std::sort(failing.begin(), failing.end());
  std::vector<ShiftedLine> only;
  for (const ShiftedLine& line : found.shifted) {
    if (!std::binary_search(failing.begin(), failing.end(), line.line)) only.push_back(line);
  }
  return only;
}

// A note of --check about one line; the notes of a line are said in the order of `rank`.
struct LineNote {
  int line;
  int rank;
  Text text;
};

// Every note about the log's lines, in the order of the log: damaged lines, QSOs that fail or
// whose fields may have shifted, and values that logbooks may refuse.
std::vector<LineNote> NotesByLine(const LogLineReader& reader, const Findings& found) {
  std::vector<LineNote> notes;
  for (const DamagedLine& damaged : reader.DamagedLines()) {
    if (damaged.nuls > 0) notes.push_back({damaged.line, 0, NulLineNote(damaged)});
    if (damaged.undecoded) {
      notes.push_back({damaged.line, 1, UndecodedLineNote(reader.HowUndecodedWereRead())});
    }
  }
  for (const ConversionError& failure : found.failures) {
    notes.push_back({failure.line(), 2, failure.message()});
  }
  for (const ShiftedLine& line : ShiftedOnly(found)) {
    notes.push_back({line.line, 3, ShiftedLineText(line)});
  }
  for (const LogbookNote& refusal : found.refusals) {
    notes.push_back({refusal.line, 4, refusal.text});
  }
  for (const RepeatedQso& repeated : found.repeated) {
    notes.push_back({repeated.line, 5,
                     u"the same QSO as line " +
                         Number(static_cast<std::size_t>(repeated.first_line)) +
                         u"; WSJT-X logs a QSO twice when it is logged twice"});
  }
  std::stable_sort(notes.begin(), notes.end(), [](const LineNote& a, const LineNote& b) {
    return a.line != b.line ? a.line < b.line : a.rank < b.rank;
  });
  return notes;
}

// True when none of the first QSOs converts, as for a file that is no QSO log at all.
bool NoneOfTheFirstConverts(const Findings& found) {
  constexpr int kFirstQsos = 10;
  const int first = std::min(found.qsos, kFirstQsos);
  int failed = 0;
  for (const ConversionError& failure : found.failures) failed += failure.row() <= first ? 1 : 0;
  return first > 0 && failed == first;
}

// "; 2 more may have shifted fields; 1 holds values that logbooks may refuse": what the summary
// adds to the count of QSOs that fail.
Text SummaryRest(const Findings& found) {
  Text rest;
  if (const std::size_t shifted = ShiftedOnly(found).size(); shifted > 0) {
    rest += u"; " + Number(shifted) + (found.failures.empty() ? u"" : u" more") +
            u" may have shifted fields";
  }
  if (const std::size_t refused = LinesOfNotes(found.refusals).size(); refused > 0) {
    rest += u"; " + Counted(refused, u"holds", u"hold") + u" values that logbooks may refuse";
  }
  if (const std::size_t repeated = found.repeated.size(); repeated > 0) {
    rest += u"; " + Counted(repeated, u"repeats", u"repeat") + u" an earlier QSO";
  }
  return rest;
}

// Sums up what --check found, as a result where every QSO converts, else as a failure.
int SumUp(const Findings& found, Voice& voice) {
  const Text qsos = QsoCount(static_cast<std::size_t>(found.qsos));
  if (found.failures.empty()) {
    voice.Tell(u"checked " + qsos + u", all convert" + SummaryRest(found) + u"\n");
    return 0;
  }
  const std::size_t failed = found.failures.size();
  Text summary = Number(failed) + u" of " + qsos + Text(Plural(failed, u" fails", u" fail")) +
                 u" to convert" + SummaryRest(found);
  if (NoneOfTheFirstConverts(found)) summary += u"; the file does not look like a WSJT-X log";
  voice.Say(summary);
  return 1;
}

// Lists every damaged line, every QSO that fails, every line whose fields may have shifted and
// every value a logbook may refuse, in the order of the log, then sums up; writes nothing.
int CheckLog(const ConvertOptions& options, const CodePage& code_page, const ConvertIo& io,
             Voice& voice) {
  std::unique_ptr<LogLineReader> reader;
  Findings found;
  try {
    reader = OpenLog(options, code_page, io.input_fd);
    found = Check(*reader, code_page);
  } catch (const Error& error) {
    NoteDamagedLines(options.log, reader.get(), voice);
    voice.Say(CommandText(error));
    return 1;
  }
  for (const LineNote& note : NotesByLine(*reader, found)) {
    voice.Say(At(options.log, note.line) << note.text);
  }
  return SumUp(found, voice);
}

StationFields Station(const ConvertOptions& options) {
  return {Utf8ToUtf16(options.station_callsign), Utf8ToUtf16(options.my_gridsquare)};
}

// Converts the log into `sink` and returns the number of QSOs, or nothing after saying why
// it failed. Notes the damaged lines, the lines whose fields may have shifted and the QSOs
// that hold values a logbook may refuse.
std::optional<int> ConvertLog(const ConvertOptions& options, const CodePage& code_page,
                              int input_fd, ByteSink& sink, Voice& voice, RecordSieve* sieve) {
  std::unique_ptr<LogLineReader> reader;
  try {
    reader = OpenLog(options, code_page, input_fd);
    LogQsos source(*reader);
    std::vector<LogbookNote> refusals;
    const int qsos = ExportAdif(
        source, LocaleSettings::FromEnvironment(), code_page, sink, nullptr, Station(options),
        options.wsjtx_layout ? RecordLayout::kWsjtx : RecordLayout::kCompact, &refusals, sieve);
    NoteDamagedLines(options.log, reader.get(), voice);
    NoteShiftedLines(options.log, source.ShiftedLines(), voice);
    NoteLogbookRefusals(options.log, refusals, voice);
    return qsos;
  } catch (const WriteError&) {
    NoteDamagedLines(options.log, reader.get(), voice);
    throw;  // said by the writer, which knows the output's name
  } catch (const ConversionError& error) {
    NoteDamagedLines(options.log, reader.get(), voice);
    voice.Say(At(options.log, error.line()) << error.message());
  } catch (const Error& error) {
    NoteDamagedLines(options.log, reader.get(), voice);
    voice.Say(CommandText(error));
  }
  return std::nullopt;
}

// Throws, before anything is written, when the output is the log itself: by its name, through
// a symbolic or a hard link, or as the file behind standard output.
void RefuseToOverwriteTheLog(const ConvertOptions& options, const ConvertIo& io) {
  const std::optional<FileIdentity> log =
      options.log == "-" ? IdentityOfDescriptor(io.input_fd) : IdentityOfFile(options.log);
  if (!log) return;
  if (options.output == "-") {
    if (IdentityOfDescriptor(io.output_fd) == log) throw OverwritesTheLogError(nullptr);
    return;
  }
  const std::filesystem::path output(options.output);
  if (IdentityOfFile(output) == log) throw OverwritesTheLogError(&output);
}

// True, after saying so, when the output that was not named would replace a file.
bool WouldReplaceUnasked(const ConvertOptions& options, Voice& voice) {
  struct stat existing {};
  if (options.output_named || ::lstat(options.output.c_str(), &existing) != 0) return false;
  voice.Say(Message().Name(options.output)
            << u" already exists; -o " << Message().Name(options.output) << u" replaces it");
  return true;
}

// Writes the ADIF file: a named file is replaced only once all of it is on disk; standard
// output gets nothing unless every QSO converts.
// With --merge or --not-in, `compared` reads the ADIF files first and decides what is written.
std::optional<int> WriteAdif(const ConvertOptions& options, const CodePage& code_page,
                             const ConvertIo& io, Voice& voice, AdifComparison& compared) {
  try {
    RefuseToOverwriteTheLog(options, io);
    if (options.output != "-" && WouldReplaceUnasked(options, voice)) return std::nullopt;
    compared.Open(code_page);
    if (options.output == "-") {
      Spool spool;
      const std::optional<int> qsos =
          ConvertLog(options, code_page, io.input_fd, spool, voice, compared.Sieve());
      compared.NoteUnread(voice);
      if (!qsos) return std::nullopt;
      DescriptorSink output(io.output_fd);
      if (compared.Writes()) spool.CopyTo(output);
      return qsos;
    }
    using Existing = AtomicFile::Existing;
    AtomicFile file(options.output, SystemWrite,
                    options.output_named ? Existing::kReplace : Existing::kKeep);
    const std::optional<int> qsos =
        ConvertLog(options, code_page, io.input_fd, file, voice, compared.Sieve());
    compared.NoteUnread(voice);
    if (qsos && compared.Writes()) file.Commit();
    return qsos;
  } catch (const WriteError& error) {
    voice.Say(WriteFailure(ShownOutput(options.output), error));
  } catch (const Error& error) {
    voice.Say(FailureMessage(error));
  }
  return std::nullopt;
}

// Flushes what went to standard output; a failure there fails the command (a full disk
// behind a redirection, a closed pipe).
int Flushed(const ConvertIo& io, Voice& voice, int status) {
  io.out.flush();
  if (io.out) return status;
  const int error_number = errno;
  voice.Say(WriteFailure(ShownOutput("-"), WriteError(error_number)));
  return 1;
}

// Does what the options ask, after --help and --version, and returns the exit status.
int RunConvert(const ConvertOptions& options, const ConvertIo& io, Voice& voice) {
  std::optional<CodePage> code_page;
  try {
    code_page = options.code_page.empty() ? CodePage::System() : CodePage(options.code_page);
  } catch (const Error& error) {
    voice.SayUsage(FailureMessage(error));
    return 2;
  }
  if (options.check) return Flushed(io, voice, CheckLog(options, *code_page, io, voice));
  AdifComparison compared(options);
  const std::optional<int> qsos = WriteAdif(options, *code_page, io, voice, compared);
  if (!qsos) return 1;
  // The summary must not mix with ADIF written to standard output.
  const Message summary = compared.Asked() ? compared.Summary(*qsos)
                                           : Message(u"wrote ")
                                                 << QsoCount(static_cast<std::size_t>(*qsos))
                                                 << u" to " << ShownOutput(options.output);
  voice.Tell(Message(summary) << u"\n",
             options.output == "-" ? Voice::Stream::kErr : Voice::Stream::kOut);
  return Flushed(io, voice, 0);
}

// The whole command, its usage read.
int Converted(const std::vector<std::string>& args, const ConvertIo& io, Voice& voice) {
  ConvertOptions options;
  try {
    options = ParseConvertOptions(
        args, DefaultLogPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
  } catch (const UsageError& error) {
    voice.SayUsage(error.message());
    return 2;
  }
  if (options.help || options.version) {
    voice.Tell(Ascii(options.help ? ConvertUsage() : ConvertVersion()));
    return Flushed(io, voice, 0);
  }
  return RunConvert(options, io, voice);
}

}  // namespace

int ConvertMain(const std::vector<std::string>& args, const ConvertIo& io) {
  try {
    Voice voice(io.out, io.err, CodePage::System());
    try {
      return Converted(args, io, voice);
    } catch (const Error& error) {
      voice.Say(FailureMessage(error));
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& error) {
      voice.Say(Utf8ToUtf16(error.what()));
    }
  } catch (const std::bad_alloc&) {
    Voice::SayOutOfMemory(io.err);
  }
  return 1;
}

}  // namespace tavrin
