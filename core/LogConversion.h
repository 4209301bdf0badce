#pragma once

#include <filesystem>
#include <string>

#include "CodePage.h"
#include "LocaleSettings.h"

namespace tavrin {

// What converting a log file gave.
struct LogConversion {
  std::string bytes;    // the ADIF file, as ExportAdifBytes gives it
  int qsos = 0;         // the number of data rows
  int failed_line = 0;  // the file line of the row whose ConversionError was thrown
};

// Converts a log file to the bytes of its ADIF file as LoadLog, NothingToConvert and
// ExportAdifBytes do one after the other, with the same bytes and the same first error, but a
// line at a time and without a table, so that only the output takes memory:
//   - the Error of LoadLog, first of all;
//   - Error "Nothing to convert" when no row holds text in columns 0 to 12;
//   - the ConversionError of the first row that fails, its line in `result.failed_line`.
// Nothing is written anywhere.
void ConvertLogFile(const std::filesystem::path& file, const CodePage& code_page,
                    const LocaleSettings& locale, LogConversion& result);

}  // namespace tavrin
