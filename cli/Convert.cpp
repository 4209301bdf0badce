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
#include "FullStop.h"
#include "convert/LocaleSettings.h"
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

// Says once how many lines of the log were not UTF-8 and so were read in the legacy code page.
void NoteLegacyLines(const std::string& log, const LogLineReader* reader, Messages& messages) {
  if (reader == nullptr || reader->LegacyLines() == 0) return;
  const std::size_t lines = reader->LegacyLines();
  messages.Say(Utf8ToUtf16(ShownInput(log) + ": " + std::to_string(lines) +
                           (lines == 1 ? " line is" : " lines are") + " not UTF-8; read as " +
                           reader->LegacyCodePage()));
}

std::string QsoCount(std::size_t qsos) {
  return std::to_string(qsos) + (qsos == 1 ? " QSO" : " QSOs");
}

constexpr char16_t kShiftCause[] = u"a comma inside a comment, name or power may have shifted";

// Says once, after a conversion, how many QSO lines may hold shifted fields, and the first few.
void NoteShiftedLines(const std::string& log, const std::vector<ShiftedLine>& shifted,
                      Messages& messages) {
  if (shifted.empty()) return;
  constexpr std::size_t kLinesShown = 5;
  std::string text = QsoCount(shifted.size()) + (shifted.size() == 1 ? " has" : " have") +
                     " more fields than WSJT-X writes (line" + (shifted.size() == 1 ? " " : "s ");
  for (std::size_t i = 0; i < shifted.size() && i < kLinesShown; ++i) {
    text += (i == 0 ? "" : ", ") + std::to_string(shifted[i].line);
  }
  if (shifted.size() > kLinesShown) {
    text += " and " + std::to_string(shifted.size() - kLinesShown) + " more";
  }
  messages.SayAt(log, 0, Utf8ToUtf16(text + "); ") + kShiftCause + u" them");
}

void SayShiftedLine(const std::string& log, const ShiftedLine& shifted, Messages& messages) {
  const Text what =
      shifted.sign == ShiftSign::kPropagationMode
          ? u"the PROP_MODE field holds no propagation mode; " + Text(kShiftCause) + u" the fields"
          : Utf8ToUtf16(std::to_string(shifted.fields)) + u" fields, more than WSJT-X writes; " +
                kShiftCause + u" them";
  messages.SayAt(log, shifted.line, what);
}

// True when none of the first QSOs converts, as for a file that is no QSO log at all.
bool NoneOfTheFirstConverts(const std::vector<ConversionError>& failures, int qsos) {
  constexpr int kFirstQsos = 10;
  const int first = std::min(qsos, kFirstQsos);
  int failed = 0;
  for (const ConversionError& failure : failures) failed += failure.row() <= first ? 1 : 0;
  return first > 0 && failed == first;
}

// Lists every QSO that fails and every line whose fields may have shifted, in the order of the
// log, then sums up; writes nothing.
int CheckLog(const ConvertOptions& options, const CodePage& code_page, ConvertIo& io,
             Messages& messages) {
  std::vector<ConversionError> failures;
  std::vector<ShiftedLine> shifted;
  int qsos = 0;
  std::unique_ptr<LogLineReader> reader;
  try {
    reader = OpenLog(options, code_page, io.input_fd);
    LogQsos source(*reader);
    DiscardSink nowhere;
    qsos = ExportAdif(source, CurrentLocaleSettings(), code_page, nowhere, &failures);
    shifted = source.ShiftedLines();
  } catch (const Error& error) {
    NoteLegacyLines(options.log, reader.get(), messages);
    messages.Say(CommandText(error));
    return 1;
  }
  NoteLegacyLines(options.log, reader.get(), messages);
  // A line that fails is listed once, for its failure.
  std::size_t next_failure = 0;
  std::size_t shifted_only = 0;
  for (const ShiftedLine& line : shifted) {
    while (next_failure < failures.size() && failures[next_failure].line() < line.line) {
      messages.SayAt(options.log, failures[next_failure++]);
    }
    if (next_failure < failures.size() && failures[next_failure].line() == line.line) continue;
    SayShiftedLine(options.log, line, messages);
    ++shifted_only;
  }
  while (next_failure < failures.size()) messages.SayAt(options.log, failures[next_failure++]);

  if (failures.empty()) {
    io.out << "checked " << QsoCount(static_cast<std::size_t>(qsos)) << ", all convert";
    if (shifted_only > 0) io.out << "; " << shifted_only << " may have shifted fields";
    io.out << '\n' << std::flush;
    return 0;
  }
  std::string summary = std::to_string(failures.size()) + " of " +
                        QsoCount(static_cast<std::size_t>(qsos)) +
                        (failures.size() == 1 ? " fails" : " fail") + " to convert";
  if (shifted_only > 0) {
    summary += "; " + std::to_string(shifted_only) + " more may have shifted fields";
  }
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
// it failed. Notes the lines whose fields may have shifted.
std::optional<int> ConvertLog(const ConvertOptions& options, const CodePage& code_page,
                              int input_fd, ByteSink& sink, Messages& messages) {
  std::unique_ptr<LogLineReader> reader;
  try {
    reader = OpenLog(options, code_page, input_fd);
    LogQsos source(*reader);
    const int qsos =
        ExportAdif(source, CurrentLocaleSettings(), code_page, sink, nullptr, Station(options),
                   options.wsjtx_layout ? RecordLayout::kWsjtx : RecordLayout::kCompact);
    NoteLegacyLines(options.log, reader.get(), messages);
    NoteShiftedLines(options.log, source.ShiftedLines(), messages);
    return qsos;
  } catch (const WriteError&) {
    NoteLegacyLines(options.log, reader.get(), messages);
    throw;  // said by the writer, which knows the output's name
  } catch (const ConversionError& error) {
    NoteLegacyLines(options.log, reader.get(), messages);
    messages.SayAt(options.log, error);
  } catch (const Error& error) {
    NoteLegacyLines(options.log, reader.get(), messages);
    messages.Say(CommandText(error));
  }
  return std::nullopt;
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
