#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "CodePage.h"
#include "Text.h"

namespace tavrin {

// The bytes of a file, read in one piece. Throws Error "Cannot open file ..." when the file
// cannot be opened or read (a folder included).
std::string ReadLogBytes(const std::filesystem::path& file);

// Decodes the bytes of a log file by its byte-order mark (UTF-8, strictly; UTF-16 LE or BE)
// or, without one, in `code_page`. Throws Error on ill-formed UTF-8 after a UTF-8 mark and on
// a UTF-16 mark followed by one byte.
Text DecodeLogText(std::string_view bytes, const CodePage& code_page);

// The lines of a text: they end at CR LF, CR or LF, and a NUL ends the text. The views
// point into `text`.
std::vector<TextView> SplitLogText(TextView text);

// Decodes the bytes of a log file and splits the text into lines. Throws Error.
std::vector<Text> DecodeLogLines(std::string_view bytes, const CodePage& code_page);

// Reads a log file and returns its lines. Throws Error.
std::vector<Text> ReadLogLines(const std::filesystem::path& file, const CodePage& code_page);

}  // namespace tavrin
