#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "ConvertOptions.h"
#include "text/Text.h"

namespace tavrin {

// Where the command reads and writes besides the files it is given.
struct ConvertIo {
  int input_fd;       // read for the log "-"
  int output_fd;      // written for the output "-"
  std::ostream& out;  // the summary and --help
  std::ostream& err;  // messages
};

// A message as the command shows it: "tavrin-convert: ", `where` (such as "wsjtx.log:17: ")
// and the message, with "." appended when the message is not empty and its last code unit
// is above U+002E, as the window does.
Text CommandMessage(TextView message, TextView where = {});

// Does what the options ask (after --help and --version are handled) and returns the exit
// status: 0 on success, 1 when the log, a QSO or the output fails, 2 for an unknown code page.
int RunConvert(const ConvertOptions& options, ConvertIo& io);

// The whole command for the arguments after the program's name, usage included; reads
// XDG_DATA_HOME and HOME for the default log.
int ConvertMain(const std::vector<std::string>& args, ConvertIo& io);

}  // namespace tavrin
