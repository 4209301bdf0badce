#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace tavrin {

// What `tavrin-convert` was asked to do.
struct ConvertOptions {
  std::string log;                       // the log to read; "-" is standard input
  std::string output = "wsjtx_log.adi";  // the ADIF file to write; "-" is standard output
  bool output_named = false;             // -o given: an existing file is replaced
  std::string code_page;                 // an ICU converter name; empty for the system's
  std::string station_callsign;          // put on every record when not empty
  std::string my_gridsquare;             // put on every record when not empty
  bool check = false;                    // convert every row, write nothing
  bool wsjtx_layout = false;             // a blank after each value, as WSJT-X writes
  bool help = false;
  bool version = false;

  bool operator==(const ConvertOptions&) const = default;
};

// The command line asks for something the command does not offer.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where WSJT-X keeps its log: WSJT-X/wsjtx.log in the data home. Null stands for an unset
// variable.
std::string DefaultLogPath(const char* xdg_data_home, const char* home);

// Reads the arguments that follow the program's name. Throws UsageError.
ConvertOptions ParseConvertOptions(const std::vector<std::string>& args,
                                   const std::string& default_log);

// The text of --help and of --version.
std::string ConvertUsage();
std::string ConvertVersion();

}  // namespace tavrin
