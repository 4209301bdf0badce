#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "CodePage.h"
#include "QsoTable.h"
#include "Text.h"

namespace tavrin {

// Decodes the bytes of a log file by its byte-order mark (UTF-8, UTF-16 LE or BE) or, without
// one, in `code_page`, and splits the text into lines. Throws Error.
std::vector<Text> DecodeLogLines(std::string_view bytes, const CodePage& code_page);

// Reads a log file and returns its lines. Throws Error.
std::vector<Text> ReadLogLines(const std::filesystem::path& file, const CodePage& code_page);

// Splits one log line into its fields.
std::vector<Text> SplitLogLine(TextView line);

// Fills the table from the lines of a log: every line with a field is a QSO. Throws Error
// and leaves the table untouched when the lines hold no QSO.
void LoadLogLines(const std::vector<Text>& lines, QsoTable& table);

// Reads a log file into the table. Throws Error; a failed load leaves the table untouched.
void LoadLog(const std::filesystem::path& file, QsoTable& table, const CodePage& code_page);

}  // namespace tavrin
