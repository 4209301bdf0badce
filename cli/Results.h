#pragma once

#include <string>

#include "Error.h"
#include "Voice.h"
#include "read/Findings.h"
#include "text/Text.h"

namespace tavrin {

// How the converter tells what it did: where its messages point, the notes about a log and
// the sum of a check. The words of each finding are the core's (FindingWords); this chooses
// only where and how they are shown.

// A file as its name, or, for "-", the words `dash`.
Message Shown(const std::string& file, TextView dash);

// "-" in the messages, as words: "(standard input)", "(standard output)"; a file as its name.
Message ShownInput(const std::string& log);
Message ShownOutput(const std::string& output);

// Where a message about the log points: "wsjtx.log: ", or "wsjtx.log:17: " for its line 17.
Message At(const std::string& log, int line = 0);

// A write that failed, after the name of what was written and with the system's reason.
Message WriteFailure(const Message& shown, const WriteError& error);

// The message of a failure of the log as the command line shows it: where the program's own
// text says nothing to a user of a command, the log is named and the plain reason follows.
Message CommandText(const std::string& log, const Error& error);

// After a conversion: a line for each kind of note about the log, or, where the conversion
// failed, for each kind of note about its lines as read (damaged lines, a line cut short).
void SayNotes(const std::string& log, const Findings& found, Voice& voice);

// --check: says each finding on a line of its own as it is found, with its line.
Findings::Listener ListEachFinding(const std::string& log, Voice& voice);

// --check: sums up what it found, as a result where every QSO converts, else as a failure;
// returns the exit status.
int SumUpCheck(const Findings& found, Voice& voice);

}  // namespace tavrin
