#include "Convert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>

#include "Error.h"
#include "FileError.h"
#include "FileIdentity.h"
#include "FullStop.h"
#include "convert/LocaleSettings.h"
#include "convert/LogbookChecks.h"
#include "read/DamageNotes.h"
#include "read/LogLineReader.h"
#include "read/LogQsos.h"
#include "text/CodePage.h"
#include "text/CodePageEncoder.h"
#include "write/AdifExport.h"
#include "write/AtomicFile.h"
#include "write/ByteSink.h"
#include "write/Spool.h"

namespace tavrin {
namespace {

constexpr char kUsageHint[] = "Try 'tavrin-convert --help' for more information.";

// The names the messages use for "-".
std::string ShownInput(const std::string& log) { return log == "-" ? "(standard input)" : log; }
std::string ShownOutput(const std::string& out) { return out == "-" ? "(standard output)" : out; }

// Writes messages to the error stream in the system's code page, as the terminal expects.
class Messages {
 public:
  explicit Messages(std::ostream& err) : err_(err), encoder_(CodePage::System()) {}

  void Say(TextView message) { Write(CommandMessage(message)); }

  // A conversion error names the log and, where known, the line its QSO came from.
  void SayAt(const std::string& log, const ConversionError& error) {
    SayAt(log, error.line(), error.message());
  }

  // A message about the log, or about its line `line` when that is above 0.
  void SayAt(const std::string& log, int line, TextView message) {
    Text where = Utf8ToUtf16(ShownInput(log)) + u":";
    if (line > 0) where += Utf8ToUtf16(std::to_string(line)) + u":";
    Write(CommandMessage(message, where + u" "));
  }

  // A write that failed, after the name of what was written and with the system's reason.
  void SayWriteError(const std::string& shown_name, const WriteError& error) {
    Text reason = Utf8ToUtf16(error.stage());
    if (error.error_number() != 0) {
      reason += (reason.empty() ? u"" : u": ") + SystemErrorText(error.error_number());
    }
    // The reason in brackets, and the full stop after them.
    const Text message =
        reason.empty() ? error.message() : error.message() + u" (" + reason + u").";
    Write(CommandMessage(message, Utf8ToUtf16(shown_name) + u": "));
  }

  void Write(TextView text) {
    std::string bytes;
    encoder_.Append(text, bytes);
    err_ << bytes << '\n' << std::flush;
  }

 private:
  std::ostream& err_;
  CodePageEncoder encoder_;
};

// The message of a failure as the command line shows it: where the program's own text says
// nothing to a user of a command, the plain reason follows it.
Text CommandText(const Error& error) {
  if (dynamic_cast<const NoQsoLinesError*>(&error) != nullptr) {
    return error.message() + u" (the log has no lines).";
  }
  return error.message();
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
void NoteDamagedLines(const std::string& log, const LogLineReader* reader, Messages& messages) {
  if (reader == nullptr) return;
  for (const Text& note :
       {UndecodedLinesSummary(reader->DamagedLines(), reader->HowUndecodedWereRead()),
        NulLinesSummary(reader->DamagedLines())}) {
    if (!note.empty()) messages.SayAt(log, 0, note);
  }
}

std::string QsoCount(std::size_t qsos) {
  return std::to_string(qsos) + (qsos == 1 ? " QSO" : " QSOs");
}

constexpr char16_t kShiftCause[] = u"a comma inside a comment, name or power may have shifted";

// Says once, after a conversion, how many QSO lines may hold shifted fields, and the first few.
void NoteShiftedLines(const std::string& log, const std::vector<ShiftedLine>& shifted,
                      Messages& messages) {
  if (shifted.empty()) return;
  std::vector<int> lines;
  for (const ShiftedLine& line : shifted) lines.push_back(line.line);
  const std::string text = QsoCount(shifted.size()) + (shifted.size() == 1 ? " has" : " have") +
                           " more fields than WSJT-X writes (";
  messages.SayAt(log, 0, Utf8ToUtf16(text) + LinesText(lines) + u"); " + kShiftCause + u" them");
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
                         Messages& messages) {
  if (notes.empty()) return;
  const std::vector<int> lines = LinesOfNotes(notes);
  const std::string text = QsoCount(lines.size()) + (lines.size() == 1 ? " holds" : " hold") +
                           " values that logbooks may refuse (";
  messages.SayAt(log, 0, Utf8ToUtf16(text) + LinesText(lines) + u"); --check names them");
}

Text ShiftedLineText(const ShiftedLine& shifted) {
  return shifted.sign == ShiftSign::kPropagationMode
             ? u"the PROP_MODE field holds no propagation mode; " + Text(kShiftCause) +
                   u" the fields"
             : Utf8ToUtf16(std::to_string(shifted.fields)) + u" fields, more than WSJT-X writes; " +
                   kShiftCause + u" them";
}

// True when none of the first QSOs converts, as for a file that is no QSO log at all.
bool NoneOfTheFirstConverts(const std::vector<ConversionError>& failures, int qsos) {
  constexpr int kFirstQsos = 10;
  const int first = std::min(qsos, kFirstQsos);
  int failed = 0;
  for (const ConversionError& failure : failures) failed += failure.row() <= first ? 1 : 0;
  return first > 0 && failed == first;
}

// A note of --check about one line; the notes of a line are said in the order of `rank`.
struct LineNote {
  int line;
  int rank;
  Text text;
};

// Every note about the log's lines, in the order of the log: damaged lines, QSOs that fail or
// whose fields may have shifted (a line that fails is listed once, for its failure) and values
// that logbooks may refuse. Counts in `shifted_only` the lines that only may have shifted.
std::vector<LineNote> NotesByLine(const LogLineReader& reader,
                                  const std::vector<ConversionError>& failures,
                                  const std::vector<ShiftedLine>& shifted,
                                  const std::vector<LogbookNote>& refusals,
                                  std::size_t& shifted_only) {
  std::vector<LineNote> notes;
  for (const DamagedLine& damaged : reader.DamagedLines()) {
    if (damaged.nuls > 0) notes.push_back({damaged.line, 0, NulLineNote(damaged)});
    if (damaged.undecoded) {
      notes.push_back({damaged.line, 1, UndecodedLineNote(reader.HowUndecodedWereRead())});
    }
  }
  std::size_t next_failure = 0;
  for (const ConversionError& failure : failures)
    notes.push_back({failure.line(), 2, failure.message()});
  shifted_only = 0;
  for (const ShiftedLine& line : shifted) {
    while (next_failure < failures.size() && failures[next_failure].line() < line.line) {
      ++next_failure;
    }
    if (next_failure < failures.size() && failures[next_failure].line() == line.line) continue;
    notes.push_back({line.line, 3, ShiftedLineText(line)});
    ++shifted_only;
  }
  for (const LogbookNote& refusal : refusals) notes.push_back({refusal.line, 4, refusal.text});
  std::stable_sort(notes.begin(), notes.end(), [](const LineNote& a, const LineNote& b) {
    return a.line != b.line ? a.line < b.line : a.rank < b.rank;
  });
  return notes;
}

// Lists every damaged line, every QSO that fails, every line whose fields may have shifted and
// every value a logbook may refuse, in the order of the log, then sums up; writes nothing.
int CheckLog(const ConvertOptions& options, const CodePage& code_page, ConvertIo& io,
             Messages& messages) {
  std::vector<ConversionError> failures;
  std::vector<ShiftedLine> shifted;
  std::vector<LogbookNote> refusals;
  int qsos = 0;
  std::unique_ptr<LogLineReader> reader;
  try {
    reader = OpenLog(options, code_page, io.input_fd);
    LogQsos source(*reader);
    DiscardSink nowhere;
    qsos = ExportAdif(source, LocaleSettings::FromEnvironment(), code_page, nowhere, &failures, {},
                      RecordLayout::kCompact, &refusals);
    shifted = source.ShiftedLines();
  } catch (const Error& error) {
    NoteDamagedLines(options.log, reader.get(), messages);
    messages.Say(CommandText(error));
    return 1;
  }
  std::size_t shifted_only = 0;
  for (const LineNote& note : NotesByLine(*reader, failures, shifted, refusals, shifted_only)) {
    messages.SayAt(options.log, note.line, note.text);
  }

  std::string more;
  if (shifted_only > 0) {
    more += "; " + std::to_string(shifted_only) + (failures.empty() ? "" : " more") +
            " may have shifted fields";
  }
  if (const std::size_t refused = LinesOfNotes(refusals).size(); refused > 0) {
    more += "; " + std::to_string(refused) + (refused == 1 ? " holds" : " hold") +
            " values that logbooks may refuse";
  }
  if (failures.empty()) {
    io.out << "checked " << QsoCount(static_cast<std::size_t>(qsos)) << ", all convert" << more
           << '\n'
           << std::flush;
    return 0;
  }
  std::string summary = std::to_string(failures.size()) + " of " +
                        QsoCount(static_cast<std::size_t>(qsos)) +
                        (failures.size() == 1 ? " fails" : " fail") + " to convert" + more;
  if (NoneOfTheFirstConverts(failures, qsos)) {
    summary += "; the file does not look like a WSJT-X log";
  }
  messages.Say(Utf8ToUtf16(summary));
  return 1;
}

StationFields Station(const ConvertOptions& options) {
  return {Utf8ToUtf16(options.station_callsign), Utf8ToUtf16(options.my_gridsquare)};
}

// Converts the log into `sink` and returns the number of QSOs, or nothing after saying why
// it failed. Notes the damaged lines, the lines whose fields may have shifted and the QSOs
// that hold values a logbook may refuse.
std::optional<int> ConvertLog(const ConvertOptions& options, const CodePage& code_page,
                              int input_fd, ByteSink& sink, Messages& messages) {
  std::unique_ptr<LogLineReader> reader;
  try {
    reader = OpenLog(options, code_page, input_fd);
    LogQsos source(*reader);
    std::vector<LogbookNote> refusals;
    const int qsos = ExportAdif(
        source, LocaleSettings::FromEnvironment(), code_page, sink, nullptr, Station(options),
        options.wsjtx_layout ? RecordLayout::kWsjtx : RecordLayout::kCompact, &refusals);
    NoteDamagedLines(options.log, reader.get(), messages);
    NoteShiftedLines(options.log, source.ShiftedLines(), messages);
    NoteLogbookRefusals(options.log, refusals, messages);
    return qsos;
  } catch (const WriteError&) {
    NoteDamagedLines(options.log, reader.get(), messages);
    throw;  // said by the writer, which knows the output's name
  } catch (const ConversionError& error) {
    NoteDamagedLines(options.log, reader.get(), messages);
    messages.SayAt(options.log, error);
  } catch (const Error& error) {
    NoteDamagedLines(options.log, reader.get(), messages);
    messages.Say(CommandText(error));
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
bool WouldReplaceUnasked(const ConvertOptions& options, Messages& messages) {
  struct stat existing {};
  if (options.output_named || ::lstat(options.output.c_str(), &existing) != 0) return false;
  messages.Say(
      Utf8ToUtf16(options.output + " already exists; -o " + options.output + " replaces it"));
  return true;
}

// Writes the ADIF file: a named file is replaced only once all of it is on disk; standard
// output gets nothing unless every QSO converts.
std::optional<int> WriteAdif(const ConvertOptions& options, const CodePage& code_page,
                             ConvertIo& io, Messages& messages) {
  try {
    RefuseToOverwriteTheLog(options, io);
    if (options.output == "-") {
      Spool spool;
      const std::optional<int> qsos = ConvertLog(options, code_page, io.input_fd, spool, messages);
      if (!qsos) return std::nullopt;
      DescriptorSink output(io.output_fd);
      spool.CopyTo(output);
      return qsos;
    }
    if (WouldReplaceUnasked(options, messages)) return std::nullopt;
    using Existing = AtomicFile::Existing;
    AtomicFile file(options.output, SystemWrite,
                    options.output_named ? Existing::kReplace : Existing::kKeep);
    const std::optional<int> qsos = ConvertLog(options, code_page, io.input_fd, file, messages);
    if (qsos) file.Commit();
    return qsos;
  } catch (const WriteError& error) {
    messages.SayWriteError(ShownOutput(options.output), error);
  } catch (const Error& error) {
    messages.Say(error.message());
  }
  return std::nullopt;
}

// Flushes what went to standard output; a failure there fails the command (a full disk
// behind a redirection, a closed pipe).
int Flushed(ConvertIo& io, int status) {
  io.out.flush();
  if (io.out) return status;
  const int error_number = errno;
  Messages(io.err).SayWriteError(ShownOutput("-"), WriteError(error_number));
  return 1;
}

}  // namespace

Text CommandMessage(TextView message, TextView where) {
  return u"tavrin-convert: " + Text(where) + WithFullStop(message);
}

int RunConvert(const ConvertOptions& options, ConvertIo& io) {
  Messages messages(io.err);
  std::optional<CodePage> code_page;
  try {
    code_page = options.code_page.empty() ? CodePage::System() : CodePage(options.code_page);
  } catch (const Error& error) {
    messages.Say(error.message());
    io.err << kUsageHint << '\n';
    return 2;
  }
  if (options.check) return Flushed(io, CheckLog(options, *code_page, io, messages));
  const std::optional<int> qsos = WriteAdif(options, *code_page, io, messages);
  if (!qsos) return 1;
  // The summary must not mix with ADIF written to standard output.
  std::ostream& summary = options.output == "-" ? io.err : io.out;
  summary << "wrote " << QsoCount(static_cast<std::size_t>(*qsos)) << " to "
          << ShownOutput(options.output) << '\n';
  return Flushed(io, 0);
}

int ConvertMain(const std::vector<std::string>& args, ConvertIo& io) {
  ConvertOptions options;
  try {
    options = ParseConvertOptions(
        args, DefaultLogPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
  } catch (const UsageError& error) {
    Messages(io.err).Say(Utf8ToUtf16(error.what()));
    io.err << kUsageHint << '\n';
    return 2;
  }
  if (options.help) {
    io.out << ConvertUsage();
    return Flushed(io, 0);
  }
  if (options.version) {
    io.out << ConvertVersion();
    return Flushed(io, 0);
  }
  return RunConvert(options, io);
}

}  // namespace tavrin
