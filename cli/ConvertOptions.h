#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Message.h"

namespace tavrin {

// What the command line asks for, read apart from doing it, so that every form of an option
// reads the same and the reading is tested without a process.
struct ConvertOptions {
  std::string log;                       // the log to read; "-" is standard input
  std::string output = "wsjtx_log.adi";  // the ADIF file to write; "-" is standard output
  bool output_named = false;             // -o given: an existing file is replaced
  std::string code_page;                 // an ICU converter name; empty for the system's
  std::string station_callsign;          // put on every record when not empty
  std::string my_gridsquare;             // put on every record when not empty
  std::string merge;                     // an ADIF file whose records come first; empty for none
  std::vector<std::string> not_in;       // ADIF files whose QSOs are left out
  bool check = false;                    // convert every row, write nothing
  bool wsjtx_layout = false;             // a blank after each value, as WSJT-X writes
  bool help = false;
  bool version = false;

  bool operator==(const ConvertOptions&) const = default;
};

// The command line asks for something the command does not offer. Its message quotes what was
// typed as names, so that it shows as it was typed.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(Message message)
      : std::runtime_error(message.Utf8()), message_(std::move(message)) {}

  const Message& message() const noexcept { return message_; }

 private:
  Message message_;
};

// Where WSJT-X keeps its log: WSJT-X/wsjtx.log in the data home; empty where there is none
// (HOME unset). Null stands for an unset variable.
std::string DefaultLogPath(const char* xdg_data_home, const char* home);

// Reads the arguments that follow the program's name. Throws UsageError.
ConvertOptions ParseConvertOptions(const std::vector<std::string>& args,
                                   const std::string& default_log);

std::string ConvertUsage();
std::string ConvertVersion();

}  // namespace tavrin
