#include "Convert.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <ostream>

#include "AdifWriter.h"
#include "AtomicFile.h"
#include "CodePage.h"
#include "CodePageEncoder.h"
#include "Error.h"
#include "FileError.h"
#include "LocaleSettings.h"
#include "LogConversion.h"
#include "LogReader.h"
#include "QsoTable.h"

namespace tavrin {
namespace {

constexpr char kUsageHint[] = "Try 'tavrin-convert --help' for more information.";

// The names the messages use for "-".
std::string ShownInput(const std::string& log) { return log == "-" ? "(standard input)" : log; }
std::string ShownOutput(const std::string& out) { return out == "-" ? "(standard output)" : out; }

Text WithFullStop(TextView message) {
  Text text(message);
  if (!text.empty() && text.back() > u'.') text.push_back(u'.');
  return text;
}

// Writes messages to the error stream in the system's code page, as the terminal expects.
class Messages {
 public:
  explicit Messages(std::ostream& err) : err_(err), encoder_(CodePage::System()) {}

  void Say(TextView message) { Write(CommandMessage(message)); }

  // A conversion error names the log and, where known, the line its row came from.
  void SayAt(const std::string& log, int line, TextView message) {
    Text where = Utf8ToUtf16(ShownInput(log)) + u":";
    if (line > 0) where += Utf8ToUtf16(std::to_string(line)) + u":";
    Write(CommandMessage(message, where + u" "));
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

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) return bytes;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw Error(u"Cannot read standard input. " + SystemErrorText(errno));
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

void Load(const ConvertOptions& options, const CodePage& code_page, int input_fd, QsoTable& table) {
  if (options.log == "-") {
    LoadLogLines(DecodeLogLines(ReadAll(input_fd), code_page), table);
  } else {
    LoadLog(options.log, table, code_page);
  }
}

// Lists every row that fails; returns the number of them.
int CheckRows(const QsoTable& table, const std::string& log, Messages& messages) {
  const LocaleSettings& locale = CurrentLocaleSettings();
  int failures = 0;
  Text line;
  for (int row = 1; row < table.RowCount(); ++row) {
    line.clear();
    try {
      AppendAdifRecord(table, row, locale, line);
    } catch (const ConversionError& error) {
      messages.SayAt(log, table.SourceLine(row), error.message());
      ++failures;
    }
  }
  return failures;
}

std::string QsoCount(int rows) { return std::to_string(rows) + (rows == 1 ? " QSO" : " QSOs"); }

// Reads the log into the table; false, after saying why, when it fails or holds nothing.
bool LoadTable(const ConvertOptions& options, const CodePage& code_page, int input_fd,
               Messages& messages, QsoTable& table) {
  try {
    Load(options, code_page, input_fd, table);
  } catch (const Error& error) {
    messages.Say(error.message());
    return false;
  }
  if (NothingToConvert(table)) {
    messages.Say(u"Nothing to convert");
    return false;
  }
  return true;
}

int CheckLog(const ConvertOptions& options, const CodePage& code_page, ConvertIo& io,
             Messages& messages) {
  QsoTable table;
  if (!LoadTable(options, code_page, io.input_fd, messages, table)) return 1;
  if (CheckRows(table, options.log, messages) > 0) return 1;
  io.out << "checked " << QsoCount(table.RowCount() - 1) << ", all convert\n" << std::flush;
  return 0;
}

// Converts the log to the bytes of its ADIF file; false, after saying why, when it fails. A
// log file is converted a line at a time without a table, so that only the output takes
// memory; standard input goes through the table.
bool ConvertLog(const ConvertOptions& options, const CodePage& code_page, int input_fd,
                Messages& messages, LogConversion& result) {
  const LocaleSettings& locale = CurrentLocaleSettings();
  if (options.log != "-") {
    try {
      ConvertLogFile(options.log, code_page, locale, result);
      return true;
    } catch (const ConversionError& error) {
      messages.SayAt(options.log, result.failed_line, error.message());
    } catch (const Error& error) {
      messages.Say(error.message());
    }
    return false;
  }
  QsoTable table;
  if (!LoadTable(options, code_page, input_fd, messages, table)) return false;
  try {
    result.bytes = ExportAdifBytes(table, locale, code_page);
    result.qsos = table.RowCount() - 1;
    return true;
  } catch (const ConversionError& error) {
    messages.SayAt(options.log, table.SourceLine(error.row()), error.message());
    return false;
  }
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
  LogConversion conversion;
  if (!ConvertLog(options, *code_page, io.input_fd, messages, conversion)) return 1;
  const std::string& bytes = conversion.bytes;
  const int rows = conversion.qsos;
  try {
    if (options.output == "-") {
      WriteAll(io.output_fd, bytes);
    } else {
      WriteFileAtomically(options.output, bytes);
    }
  } catch (const Error& error) {
    messages.Say(error.message());
    return 1;
  }
  // The summary must not mix with ADIF written to standard output.
  std::ostream& summary = options.output == "-" ? io.err : io.out;
  summary << "wrote " << QsoCount(rows) << " to " << ShownOutput(options.output) << '\n'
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
