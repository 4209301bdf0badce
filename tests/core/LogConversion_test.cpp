/*
 * Checks that converting a log line by line gives exactly what loading it into a table and
 * exporting that gives. ThroughTheTable and LineByLine take the same file and fold the result or
 * the exception into an Outcome, which the first test compares whole, errors and line numbers
 * included. The table's answer is the expected value there, so the cases state no output of their
 * own. The two tests after it pin messages and a line number outright, which a comparison of the
 * two roads alone would not settle.
 */
#include "LogConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/TempDir.h"
#include "AdifWriter.h"
#include "Error.h"
#include "LogReader.h"

namespace tavrin {
namespace {

// What a conversion gave: the bytes, or the error with the line of the row that failed.
struct Outcome {
  std::string bytes;
  int qsos = 0;
  std::string error;
  int line = 0;
  bool operator==(const Outcome&) const = default;
};

// gtest prints this when two outcomes differ. It shows the number of bytes, not the bytes, so
// outcomes that differ only in content of equal length print alike.
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << "{" << o.bytes.size() << " bytes, " << o.qsos << " QSOs, error '" << o.error
             << "' at line " << o.line << "}";
}

// The table's road, as the window and the converter took it before: load, test, export.
Outcome ThroughTheTable(const std::filesystem::path& file, const CodePage& page,
                        const LocaleSettings& locale) {
  Outcome outcome;
  QsoTable table;
  try {
    LoadLog(file, table, page);
    // The check is a separate step on this road, so ConvertLogFile has to raise the same words by
    // itself for the outcomes to match.
    if (NothingToConvert(table)) throw Error(Ascii("Nothing to convert"));
    outcome.bytes = ExportAdifBytes(table, locale, page);
    outcome.qsos = table.RowCount() - 1;
  } catch (const ConversionError& error) {
    outcome.error = error.what();
    outcome.line = table.SourceLine(error.row());
  } catch (const Error& error) {
    outcome.error = error.what();
  }
  return outcome;
}

Outcome LineByLine(const std::filesystem::path& file, const CodePage& page,
                   const LocaleSettings& locale) {
  Outcome outcome;
  // Stands outside the try because failed_line is read in the handler, after ConvertLogFile has
  // thrown.
  LogConversion result;
  try {
    ConvertLogFile(file, page, locale, result);
    // Reached only if nothing was thrown, so a failed Outcome has no bytes and 0 QSOs, whatever
    // had been built by then.
    outcome.bytes = result.bytes;
    outcome.qsos = result.qsos;
  } catch (const ConversionError& error) {
    outcome.error = error.what();
    outcome.line = result.failed_line;
  } catch (const Error& error) {
    outcome.error = error.what();
  }
  return outcome;
}

// Ten columns, so what a case appends starts at the eleventh: in ",50,tnx QSO,Anna" the 50 is
// column 11 and Anna column 13.
constexpr char kQso[] = "2020-08-09,10:15:30,2020-08-09,10:16:45,N0CALL,FN42,14.074000,FT8,-08,-12";

std::string Lines(std::initializer_list<std::string> lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

TEST(ConvertLogFile, GivesWhatTheTableGives) {
  const std::string qso = kQso;
  // Each line has 73 + 23 = 96 bytes, so 3000 of them make 288,000, more than 256 KiB (262,144).
  const std::string many_qsos = [&] {
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
      bytes += qso +
               ",50,tnx Gr\xC3\xBC\xC3\x9F"
               "e,Anna,,\n";
    return bytes;
  }();
  // In the last two cases a row fails and a bad byte follows it. The table is loaded whole before
  // the export sees a row, so an error from loading wins over the row's, and the line by line road
  // must not report the row too early.
  const struct {
    const char* what;
    std::string bytes;
    const char* code_page;
  } cases[] = {
      {"typical lines, newer fields, a blank line",
       Lines(
           {qso + ",50,tnx QSO,Anna", "", qso + ",,,,SAT,QO-100,,", qso + ",,,,bad,QO-100", "  "}),
       "windows-1252"},
      {"a field beyond column 16", Lines({qso + ",,,,,,,,,x,y"}), "windows-1252"},
      {"many records, several pieces", many_qsos, "utf-8"},
      {"utf-16 with its mark", "\xFF\xFE" + std::string("2\0", 2), "windows-1252"},
      {"a bad time in the third row", Lines({qso, "", qso, "2020-08-09,24:00,2020-08-09,x,A"}),
       "windows-1252"},
      {"a bad date after a bad time, two rows", Lines({"2020-08-09,25:00", "2020-13-01"}),
       "windows-1252"},
      {"rows without text to convert", Lines({",,,", " , ", ",,,,,,,,,,,,,,x"}), "windows-1252"},
      {"an empty row among QSOs fails", Lines({qso, ",,,", qso}), "windows-1252"},
      {"an empty first row fails when a later row has text", Lines({",,,", qso}), "windows-1252"},
      {"no QSO line", Lines({"", "   "}), "windows-1252"},
      {"an empty file", "", "windows-1252"},
      {"bad UTF-8 after a failing row", "\xEF\xBB\xBF" + Lines({"x", qso, "\xFF"}), "windows-1252"},
      {"bad UTF-8 far after a failing row", "\xEF\xBB\xBFx\n" + many_qsos + "\xFF", "utf-8"},
  };
  const test::TempDir dir;
  const LocaleSettings locale;
  for (const auto& c : cases) {
    const auto file = dir.Write("wsjtx.log", c.bytes);
    const CodePage page(c.code_page);
    const Outcome expected = ThroughTheTable(file, page, locale);
    EXPECT_EQ(LineByLine(file, page, locale), expected) << c.what;
  }
}

TEST(ConvertLogFile, ReportsTheFirstFailureAndItsLine) {
  const test::TempDir dir;
  const auto file =
      dir.Write("wsjtx.log", Lines({kQso, "", "2020-08-09,24:00,2020-08-09,10:16", kQso, "x"}));
  const Outcome outcome = LineByLine(file, CodePage("utf-8"), LocaleSettings{});
  EXPECT_EQ(outcome.error, "'24:00' is not a valid time");
  EXPECT_EQ(outcome.line, 3);
  EXPECT_EQ(outcome.bytes, "");
}

// The folder's path is not known beforehand, so only the start of the message is compared.
TEST(ConvertLogFile, MissingFile) {
  const test::TempDir dir;
  const Outcome outcome = LineByLine(dir.path() / "none.log", CodePage("utf-8"), {});
  EXPECT_TRUE(outcome.error.starts_with("Cannot open file \"")) << outcome.error;
}

}  // namespace
}  // namespace tavrin
