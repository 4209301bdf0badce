#pragma once

#include <filesystem>

#include "read/LogLineReader.h"
#include "read/QsoTable.h"
#include "text/CodePage.h"

namespace tavrin {

// Fills the table from a log: the QSOs go to data rows 1, 2, ... in order, each row
// remembering its line, and ColCount becomes the largest number of fields, at least DATE_ON to
// NAME. The
// data rows of an earlier load go. Throws Error, "List index out of bounds (0)" when no line
// gives a field; a failed load leaves the table untouched.
void LoadLog(LogLineReader& reader, QsoTable& table);

// Reads a log file into the table; files without a byte-order mark are decoded in
// `code_page`. Throws Error as LoadLog does.
void LoadLog(const std::filesystem::path& file, QsoTable& table, const CodePage& code_page);

}  // namespace tavrin
