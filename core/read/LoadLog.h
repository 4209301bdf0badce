#pragma once

#include <filesystem>

#include "read/Findings.h"
#include "read/LogLineReader.h"
#include "read/QsoTable.h"
#include "text/CodePage.h"

namespace tavrin {

// Replaces the table by the QSOs of a log, one row each in order, each in its columns (LogQsos),
// and returns what the lines showed: damaged lines, a line cut short, more fields than a
// layout. Throws Error, "List index out of bounds (0)" when no line gives a field; a failed
// load leaves the table untouched.
Findings LoadLog(LogLineReader& reader, QsoTable& table);
// The same, adding to `found`, which keeps what the lines showed also where the load fails.
void LoadLog(LogLineReader& reader, QsoTable& table, Findings& found);

// Reads a log file into the table; files without a byte-order mark are decoded in
// `code_page`. Throws Error as LoadLog does.
Findings LoadLog(const std::filesystem::path& file, QsoTable& table, const CodePage& code_page);

}  // namespace tavrin
