#include "Convert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <ostream>

#include "AdifComparison.h"
#include "Error.h"
#include "Results.h"
#include "convert/LocaleSettings.h"
#include "read/FindingWords.h"
#include "read/Findings.h"
#include "read/LogLineReader.h"
#include "read/LogQsos.h"
#include "text/CodePage.h"
#include "text/FileError.h"
#include "write/AdifExport.h"
#include "write/AdifMerge.h"
#include "write/AtomicFile.h"
#include "write/ByteSink.h"
#include "write/FileIdentity.h"
#include "write/Spool.h"

namespace tavrin {
namespace {

// The reader of the log the options name; standard input is read from a copy of its
// descriptor, which the reader closes. Throws Error.
std::unique_ptr<LogLineReader> OpenLog(const ConvertOptions& options, const CodePage& code_page,
                                       int input_fd) {
  if (options.log != "-") return std::make_unique<LogLineReader>(options.log, code_page);
  FileDescriptor input(::fcntl(input_fd, F_DUPFD_CLOEXEC, 0));
  if (!input.valid()) throw Error(u"Cannot read standard input. " + SystemErrorText(errno));
  return std::make_unique<LogLineReader>(std::move(input), u"standard input", code_page);
}

ExportOptions OptionsOf(const ConvertOptions& options, const CodePage& code_page) {
  ExportOptions export_options(code_page);
  export_options.locale = LocaleSettings::FromEnvironment();
  export_options.station = {Utf8ToUtf16(options.station_callsign),
                            Utf8ToUtf16(options.my_gridsquare)};
  export_options.layout = options.wsjtx_layout ? RecordLayout::kWsjtx : RecordLayout::kCompact;
  return export_options;
}

// Converts the log as the options say into `sink`. Throws Error where the log cannot be
// opened.
Findings Convert(const ConvertOptions& options, ExportOptions export_options, int input_fd,
                 ByteSink& sink) {
  std::unique_ptr<LogLineReader> reader = OpenLog(options, export_options.code_page, input_fd);
  LogQsos source(*reader);
  return ExportAdif(source, sink, export_options);
}

// Lists every damaged line, every QSO that fails and every note about a QSO, in the order of
// the log, then sums up; writes nothing.
int CheckLog(const ConvertOptions& options, const CodePage& code_page, const ConvertIo& io,
             Voice& voice) {
  ExportOptions check = OptionsOf(options, code_page);
  check.every_failure = true;
  check.listener = ListEachFinding(options.log, voice);
  RepeatFinder repeats;
  check.sieve = &repeats;
  DiscardSink nowhere;
  Findings found;
  try {
    found = Convert(options, std::move(check), io.input_fd, nowhere);
    found.ThrowFailure();
  } catch (const Error& error) {
    voice.Say(CommandText(options.log, error));
    return 1;
  }
  // A QSO is known to repeat another only once the whole log is read.
  for (const RepeatedQso& repeated : repeats.Repeated()) {
    found.Add(
        {.kind = FindingKind::kRepeated, .line = repeated.line, .same_as = repeated.first_line});
  }
  return SumUpCheck(found, voice);
}

// Converts the log into `sink` and returns the number of QSOs, or nothing after saying why
// it failed, and says what the conversion noted about the log.
std::optional<int> ConvertLog(const ConvertOptions& options, const CodePage& code_page,
                              int input_fd, ByteSink& sink, Voice& voice, RecordSieve* sieve) {
  Findings found;
  try {
    ExportOptions convert = OptionsOf(options, code_page);
    convert.sieve = sieve;
    found = Convert(options, std::move(convert), input_fd, sink);
  } catch (const Error& error) {
    voice.Say(CommandText(options.log, error));
    return std::nullopt;
  }
  SayNotes(options.log, found, voice);
  try {
    found.ThrowFailure();
  } catch (const WriteError&) {
    throw;  // said by the writer, which knows the output's name
  } catch (const ConversionError& error) {
    voice.Say(At(options.log, error.line()) << error.message());
    return std::nullopt;
  } catch (const Error& error) {
    voice.Say(CommandText(options.log, error));
    return std::nullopt;
  }
  return found.qsos;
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
  if (!code_page->WritesAdifTags()) {
    voice.SayUsage(Message(u"code page ").Name(options.code_page)
                   << u" cannot write ADIF: its bytes for ADIF's tags are not ASCII's, so no "
                      u"reader would find them");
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
