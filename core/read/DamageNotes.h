#pragma once

#include <string>
#include <vector>

#include "read/LogLineReader.h"
#include "text/Text.h"

namespace tavrin {

// The lines a note names: "line 3", "lines 3, 7" or, past the first five, "lines 3, 7, 9, 12,
// 15 and 4 more".
Text LinesText(const std::vector<int>& lines);

// What the notes about damaged lines say, in the words both front ends use. A summary is empty
// where no line has that damage.

// "2 lines hold NUL bytes (lines 3, 7), which were left out; a crash ..."
Text NulLinesSummary(const std::vector<DamagedLine>& damaged);
// "4096 NUL bytes, left out; a crash ..."
Text NulLineNote(const DamagedLine& damaged);

// "1 line is not UTF-8 (line 4); read as windows-1252", or "2 lines hold bytes that US-ASCII
// does not map (lines 4, 9); read as replacement characters".
Text UndecodedLinesSummary(const std::vector<DamagedLine>& damaged, const UndecodedReading& how);
// "not UTF-8; read as windows-1252"
Text UndecodedLineNote(const UndecodedReading& how);

// What opening a log in the window says about it, a note a line: the lines that held NULs,
// and those where replacement characters stand for bytes that were not valid. Lines read in
// another code page go unsaid, as the window reads a Windows station's log.
std::vector<Text> OpenedLogNotes(const LogLineReader& reader);

}  // namespace tavrin
