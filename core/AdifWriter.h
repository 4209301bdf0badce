#pragma once

#include <filesystem>
#include <vector>

#include "CodePage.h"
#include "LocaleSettings.h"
#include "QsoTable.h"
#include "Text.h"

namespace tavrin {

// True when no data row holds text in the columns the writer reads.
bool NothingToConvert(const QsoTable& table);

// The lines of the ADIF file: two header lines and one record line per data row. Throws the
// ConversionError of the first field that fails, with its row set.
std::vector<Text> ExportAdif(const QsoTable& table, const LocaleSettings& locale);

// Writes the lines, each followed by CR LF, in the code page, replacing the file only once
// every byte is on disk. Throws Error.
void WriteAdifFile(const std::vector<Text>& lines, const std::filesystem::path& file,
                   const CodePage& code_page);

}  // namespace tavrin
