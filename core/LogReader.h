#pragma once

#include <filesystem>
#include <span>
#include <vector>

#include "CodePage.h"
#include "LogLineSplitter.h"
#include "LogLines.h"
#include "QsoTable.h"
#include "Text.h"

namespace tavrin {

// Fills the table from the lines of a log. Every line that gives a field is a QSO: the QSOs
// go to data rows 1, 2, ... in order, each row remembering its 1-based line number, and
// ColCount becomes the largest number of fields, at least 13. The data rows of an earlier
// load are emptied first. Throws Error "List index out of bounds (0)" and leaves the table
// untouched when no line gives a field.
void LoadLogLines(const std::vector<Text>& lines, QsoTable& table);
void LoadLogLines(std::span<const TextView> lines, QsoTable& table);

// Reads a log file into the table as LoadLogLines does; files without a byte-order mark are
// decoded in `code_page`. Throws Error; a failed load leaves the table untouched.
void LoadLog(const std::filesystem::path& file, QsoTable& table, const CodePage& code_page);

}  // namespace tavrin
