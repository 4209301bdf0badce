#include "Convert.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>

#include "AdifExport.h"
#include "AtomicFile.h"
#include "ByteSink.h"
#include "CodePage.h"
#include "CodePageEncoder.h"
#include "Error.h"
#include "FileError.h"
#include "FullStop.h"
#include "LocaleSettings.h"
#include "LogLineReader.h"
#include "LogReader.h"
#include "Spool.h"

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
    Text where = Utf8ToUtf16(ShownInput(log)) + u":";
    if (error.line() > 0) where += Utf8ToUtf16(std::to_string(error.line())) + u":";
    Write(CommandMessage(error.message(), where + u" "));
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

std::string QsoCount(int qsos) { return std::to_string(qsos) + (qsos == 1 ? " QSO" : " QSOs"); }

// Lists every QSO that fails and writes nothing.
int CheckLog(const ConvertOptions& options, const CodePage& code_page, ConvertIo& io,
             Messages& messages) {
  std::vector<ConversionError> failures;
  int qsos = 0;
  std::unique_ptr<LogLineReader> reader;
  try {
    reader = OpenLog(options, code_page, io.input_fd);
    LogQsos source(*reader);
    DiscardSink nowhere;
    qsos = ExportAdif(source, CurrentLocaleSettings(), code_page, nowhere, &failures);
  } catch (const Error& error) {
    NoteLegacyLines(options.log, reader.get(), messages);
    messages.Say(error.message());
    return 1;
  }
  NoteLegacyLines(options.log, reader.get(), messages);
  for (const ConversionError& failure : failures) messages.SayAt(options.log, failure);
  if (!failures.empty()) return 1;
  io.out << "checked " << QsoCount(qsos) << ", all convert\n" << std::flush;
  return 0;
}

// Converts the log into `sink` and returns the number of QSOs, or nothing after saying why
// it failed.
std::optional<int> ConvertLog(const ConvertOptions& options, const CodePage& code_page,
                              int input_fd, ByteSink& sink, Messages& messages) {
  std::unique_ptr<LogLineReader> reader;
  try {
    reader = OpenLog(options, code_page, input_fd);
    LogQsos source(*reader);
    const int qsos = ExportAdif(source, CurrentLocaleSettings(), code_page, sink);
    NoteLegacyLines(options.log, reader.get(), messages);
    return qsos;
  } catch (const ConversionError& error) {
    NoteLegacyLines(options.log, reader.get(), messages);
    messages.SayAt(options.log, error);
  } catch (const Error& error) {
    NoteLegacyLines(options.log, reader.get(), messages);
    messages.Say(error.message());
  }
  return std::nullopt;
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
    AtomicFile file(options.output);
    const std::optional<int> qsos = ConvertLog(options, code_page, io.input_fd, file, messages);
    if (qsos) file.Commit();
    return qsos;
  } catch (const Error& error) {
    messages.Say(error.message());
  }
  return std::nullopt;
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
  if (options.check) return CheckLog(options, *code_page, io, messages);
  const std::optional<int> qsos = WriteAdif(options, *code_page, io, messages);
  if (!qsos) return 1;
  // The summary must not mix with ADIF written to standard output.
  std::ostream& summary = options.output == "-" ? io.err : io.out;
  summary << "wrote " << QsoCount(*qsos) << " to " << ShownOutput(options.output) << '\n'
          << std::flush;
  return 0;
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
    io.out << ConvertUsage() << std::flush;
    return 0;
  }
  if (options.version) {
    io.out << ConvertVersion() << std::flush;
    return 0;
  }
  return RunConvert(options, io);
}

}  // namespace tavrin
