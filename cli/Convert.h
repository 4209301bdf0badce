#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "ConvertOptions.h"
#include "Voice.h"

namespace tavrin {

// Where the command reads and writes besides the files it is given.
struct ConvertIo {
  int input_fd;       // read for the log "-"
  int output_fd;      // written for the output "-"
  std::ostream& out;  // the summary and --help
  std::ostream& err;  // messages
};

// The whole command for the arguments after the program's name, usage included; reads
// XDG_DATA_HOME and HOME for the default log.
int ConvertMain(const std::vector<std::string>& args, const ConvertIo& io);

}  // namespace tavrin
