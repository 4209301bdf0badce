#pragma once

#include <span>
#include <vector>

#include "read/Findings.h"
#include "text/Text.h"

namespace tavrin {

// The words of every finding, which both front ends show as they choose: a line of its own for
// each finding (the converter's --check), and a summary for each kind (the converter's lines on
// standard error, the window's box at Open).

// "1 QSO", "2 QSOs": how the messages count QSOs.
Text QsoCount(std::size_t qsos);

// The lines a note names: "line 3", "lines 3, 7" or, past the first five, "lines 3, 7, 9, 12,
// 15 and 4 more".
Text LinesText(const FoundLines& lines);

// What a finding says about its line, such as "4096 NUL bytes, left out; a crash while the log
// was written leaves them" or "power '10W' is written as 10, in watts".
Text LineNote(const Finding& finding);

// A summary of one kind of finding, such as "2 lines hold NUL bytes (lines 3, 7), which were
// left out; a crash while the log was written leaves them".
struct SummaryNote {
  FindingKind kind;
  Text text;
};

// The summaries of what a conversion found, a kind at a time, in the order of the kinds, the
// failures left out: those are said on their own. QSOs that hold values logbooks refuse are
// summed up as kRefused.
std::vector<SummaryNote> SummaryNotes(const Findings& found);

// What a summary of how many QSOs fail adds: "; 2 have more fields than WSJT-X writes; 1 holds
// values that logbooks may refuse".
Text CountsOfNotes(const Findings& found);

}  // namespace tavrin
