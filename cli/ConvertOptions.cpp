/*
 * Turns the converter's arguments into one ConvertOptions value and supplies the usage and version
 * texts. A single pass from left to right sorts each argument into log, short option or long
 * option, and a shared index lets an option consume the argument after it as its value. The two
 * station values are checked as they are read; rules that span several options wait until the pass
 * is over, when all of them are known. Wrong usage leaves as a UsageError. No file is opened here,
 * so a path that does not exist still parses.
 */
#include "ConvertOptions.h"

#include <string_view>

#include "XdgHome.h"
#include "text/CodeUnit.h"

namespace tavrin {
namespace {

// What was typed, as a name, and the quote that closes it.
Message Quoted(std::string_view typed) { return Message().Name(typed) << u"'"; }

// Takes the value of an option that needs one: attached ("-oFILE", "--output=FILE") or the
// next argument. An empty value ("--output=", "--codepage ''") is as good as none.
std::string TakeValue(const std::vector<std::string>& args, std::size_t& i, std::string_view option,
                      const std::string* attached) {
  // An attached value wins, even an empty one: "--output= x.adi" is refused below rather than
  // taking x.adi.
  const std::string* value = attached;
  // Advancing the caller's index keeps the value from being read again as an argument of its own.
  // The next argument is taken whatever it starts with, which is what lets "-o -" name standard
  // output.
  if (value == nullptr && i + 1 < args.size()) value = &args[++i];
  if (value == nullptr || value->empty()) {
    throw UsageError(Ascii("option '" + std::string(option) + "' needs an argument"));
  }
  return *value;
}

// Letters and digits in parts joined by single slashes ("DL1ABC", "VE7/DF7CB/P"): what a call
// sign can hold and what logbooks accept for the station.
bool IsCallSign(std::string_view call) {
  // Refusing a slash in front also guards the loop: where it meets a slash, i is at least 1 and
  // call[i - 1] exists.
  if (call.empty() || call.front() == '/' || call.back() == '/') return false;
  for (std::size_t i = 0; i < call.size(); ++i) {
    if (call[i] == '/') {
      // In "VE7//P" the slash at index 4 follows the one at index 3, so the call is refused.
      if (call[i - 1] == '/') return false;
    } else if (!IsAsciiLetter(call[i]) && !IsAsciiDigit(call[i])) {
      return false;
    }
  }
  return true;
}

// `last` must be an upper-case letter; the lower-case limit is derived from it, so 'R' gives 'r'.
bool IsLetterUpTo(char c, char last) {
  return (c >= 'A' && c <= last) || (c >= 'a' && c <= last - 'A' + 'a');
}

// A Maidenhead locator as ADIF's GridSquare takes it: field (A-R), square (0-9), subsquare
// (A-X) and extended square (0-9), each pair optional after the first, letters of any case.
bool IsGridSquare(std::string_view grid) {
  // Pairs must be whole, so an odd length fails, as does an empty value.
  if (grid.size() != 2 && grid.size() != 4 && grid.size() != 6 && grid.size() != 8) return false;
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const char c = grid[i];
    // The index alone picks the rule. "JO31hi" passes as J and O up to R, 3 and 1 as digits, h and
    // i up to X; "JS31" fails at index 1, because S comes after R.
    const bool valid = i < 2   ? IsLetterUpTo(c, 'R')
                       : i < 4 ? IsAsciiDigit(c)
                       : i < 6 ? IsLetterUpTo(c, 'X')
                               : IsAsciiDigit(c);
    if (!valid) return false;
  }
  return true;
}

// Gives the value back as typed, its case kept; `option` serves only the message.
std::string StationCallsign(const std::string& option, const std::string& value) {
  if (!IsCallSign(value)) {
    throw UsageError(Message(Ascii("option '" + option +
                                   "' takes a call sign of letters, digits and '/', not '"))
                     << Quoted(value));
  }
  return value;
}

std::string MyGridsquare(const std::string& option, const std::string& value) {
  if (!IsGridSquare(value)) {
    throw UsageError(Message(Ascii("option '" + option +
                                   "' takes a Maidenhead locator of 2, 4, 6 or 8 characters such "
                                   "as JO31 or JO31hi, not '"))
                     << Quoted(value));
  }
  return value;
}

// A flag tells whether a log was given, since options.log may already hold the default and so
// can't show it. A second log is refused even if it repeats the first.
void SetLog(ConvertOptions& options, const std::string& log, bool& log_seen) {
  if (log_seen) throw UsageError(Message(u"more than one log given: '") << Quoted(log));
  options.log = log;
  log_seen = true;
}

// Reads the long option at args[i] and leaves i on the last argument it used, so that the caller's
// own increment goes on to the next one.
void ParseLongOption(const std::vector<std::string>& args, std::size_t& i,
                     ConvertOptions& options) {
  const std::string& arg = args[i];
  // The first '=' splits, so "--output=a=b.adi" names the file "a=b.adi".
  const std::size_t equals = arg.find('=');
  const std::string name = arg.substr(0, equals);
  const std::string value = equals == std::string::npos ? "" : arg.substr(equals + 1);
  // Null means that there was no '=' and sends TakeValue to the next argument; a pointer to an
  // empty string means "--output=" and is an error there.
  const std::string* attached = equals == std::string::npos ? nullptr : &value;
  if (name == "--output") {
    options.output = TakeValue(args, i, name, attached);
    options.output_named = true;
  } else if (name == "--codepage") {
    options.code_page = TakeValue(args, i, name, attached);
  } else if (name == "--station-callsign") {
    options.station_callsign = StationCallsign(name, TakeValue(args, i, name, attached));
  } else if (name == "--my-gridsquare") {
    options.my_gridsquare = MyGridsquare(name, TakeValue(args, i, name, attached));
  } else if (name == "--merge") {
    options.merge = TakeValue(args, i, name, attached);
  } else if (name == "--not-in") {
    // Values of this option add up in the order given; for the other options with a value the last
    // one wins.
    options.not_in.push_back(TakeValue(args, i, name, attached));
  } else if (name == "--check" || name == "--wsjtx-layout" || name == "--help" ||
             name == "--version") {
    // Tests the pointer and not the text, so "--check=" is refused as well.
    if (attached != nullptr) throw UsageError(Ascii("option '" + name + "' takes no argument"));
    if (name == "--check") options.check = true;
    if (name == "--wsjtx-layout") options.wsjtx_layout = true;
    if (name == "--help") options.help = true;
    if (name == "--version") options.version = true;
  } else {
    // Quotes the part before '=' alone.
    throw UsageError(Message(u"unknown option '") << Quoted(name));
  }
}

}  // namespace

// The empty result is no error yet: ParseConvertOptions reports it only if the command needs the
// default log.
std::string DefaultLogPath(const char* xdg_data_home, const char* home) {
  const std::filesystem::path data_home = DataHome(xdg_data_home, home);
  if (data_home.empty()) return {};
  return (data_home / "WSJT-X" / "wsjtx.log").string();
}

ConvertOptions ParseConvertOptions(const std::vector<std::string>& args,
                                   const std::string& default_log) {
  ConvertOptions options;
  // Set before the pass, so that a log among the arguments replaces it.
  options.log = default_log;
  bool log_seen = false;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is a log and must be caught before the tests for options, as it starts like one.
    // After "--" everything is a log: "-- -old.log" reads the file "-old.log".
    if (options_end || arg == "-" || arg.empty() || arg[0] != '-') {
      SetLog(options, arg, log_seen);
    } else if (arg == "--") {
      options_end = true;
    } else if (arg.starts_with("--")) {
      ParseLongOption(args, i, options);
    } else if (arg.starts_with("-o")) {
      // "-oout.adi" attaches "out.adi"; a bare "-o" passes null and takes the next argument. Short
      // options don't combine, so "-hV" ends up as unknown.
      const std::string attached = arg.substr(2);
      options.output = TakeValue(args, i, "-o", arg.size() > 2 ? &attached : nullptr);
      options.output_named = true;
    } else if (arg == "-h") {
      options.help = true;
    } else if (arg == "-V") {
      options.version = true;
    } else {
      throw UsageError(Message(u"unknown option '") << Quoted(arg));
    }
  }
  // Help and version need no log and must work without a home folder. An empty log that was typed
  // is let through, because this message would be untrue of it.
  if (options.log.empty() && !log_seen && !options.help && !options.version) {
    throw UsageError(
        u"no log given, and neither XDG_DATA_HOME nor HOME names the folder of WSJT-X's log");
  }
  // Counts the kinds of request, so several --not-in count once. An empty `merge` means that the
  // option wasn't given, since TakeValue refuses empty values.
  const int asks =
      (options.merge.empty() ? 0 : 1) + (options.not_in.empty() ? 0 : 1) + (options.check ? 1 : 0);
  if (asks > 1) {
    throw UsageError(Ascii("options '--merge', '--not-in' and '--check' go one at a time"));
  }
  return options;
}

// The text states defaults that are set elsewhere, such as the output name in ConvertOptions and
// the log's path in DefaultLogPath; a change there needs one here.
std::string ConvertUsage() {
  return R"(Usage: tavrin-convert [OPTION]... [LOG]
Converts a WSJT-X QSO log (wsjtx.log) into an ADIF file, as Open followed by
Save does in Tavrin. Nothing is written unless every QSO converts.

  LOG                  the log to read; "-" reads standard input. Default:
                       $XDG_DATA_HOME/WSJT-X/wsjtx.log, where XDG_DATA_HOME
                       defaults to ~/.local/share
  -o, --output OUT     the ADIF file to write, replaced if it exists (never
                       the log itself); "-" writes standard output.
                       Default: wsjtx_log.adi in the current folder, which
                       is never replaced
      --codepage NAME  the code page of logs without a byte-order mark and
                       of the ADIF file, an ICU converter name such as
                       windows-1252 or utf-8; one in which ADIF's tags read
                       as ASCII (not UTF-16, EBCDIC, UTF-7, ISO-2022...).
                       Outside UTF-8 a field's length counts its bytes.
                       Default: the locale's
      --check          write nothing; list every QSO that fails to convert,
                       every line with more fields than WSJT-X writes (the
                       fields between the power and the name, commas
                       included, are the comment), that held NUL bytes or
                       bytes not valid in its encoding or was cut short at
                       the end of the log, every power read in watts (10W
                       is written as 10), every value that logbooks may
                       refuse, every character written as its nearest
                       letter and every QSO the log holds twice, then sum
                       up
      --merge ADIF     write every record of the ADIF file ADIF as it is, then
                       add the QSOs of the log that it lacks; -o ADIF
                       replaces ADIF with the result
      --not-in ADIF    write only the QSOs of the log that ADIF lacks: what is
                       new since the last upload. May be given more than
                       once; with nothing new, writes nothing
      --station-callsign CALL
                       add STATION_CALLSIGN CALL, the call sign used on the
                       air, to every record
      --my-gridsquare GRID
                       add MY_GRIDSQUARE GRID, the station's Maidenhead
                       locator (such as JO31 or JO31hi), to every record
      --wsjtx-layout   lay out each record as WSJT-X lays out its own ADIF
                       file, a blank after each value, the fields the same;
                       for logbooks that lose the field after an empty one
                       (pyqso among them)
  -h, --help           show this help and exit
  -V, --version        show the version and exit

Two records are the same QSO when they have the same call (letters in any
case), the same band (from BAND, or from FREQ where BAND is missing), the
same mode as Tavrin writes it (a log's FT4 is MFSK with SUBMODE FT4) and
start times (QSO_DATE with TIME_ON, seconds where both have them) within two
minutes of each other. --check names the QSOs that the log holds twice.

Exit status:
  0  every QSO converted and the ADIF file was written; with --check, every
     QSO converts; with --not-in, also when nothing was new
  1  the log, a QSO or the output failed
  2  wrong usage

Examples:
  tavrin-convert
      converts WSJT-X's own log into ./wsjtx_log.adi
  tavrin-convert -o ~/upload.adi ~/logs/wsjtx.log
      converts that log into ~/upload.adi
  tavrin-convert --codepage windows-1252 -o - old-wsjtx.log > old.adi
      reads a log written in windows-1252 and writes the ADIF file, in the
      same code page, to standard output
  tavrin-convert --station-callsign DF7CB --my-gridsquare JO31hi
      converts WSJT-X's own log, each record naming the station it was made
      from, as WSJT-X's own ADIF file does
  tavrin-convert --merge wsjtx_log.adi -o wsjtx_log.adi
      adds to WSJT-X's own ADIF file the QSOs of its log that it lacks
  tavrin-convert --not-in uploaded.adi -o new.adi
      writes the QSOs not yet in uploaded.adi to new.adi
  tavrin-convert --check wsjtx.log
      lists every QSO of wsjtx.log that fails to convert, and writes nothing
)";
}

// The line break belongs to the text, as in the usage, so that both can be written as they are.
std::string ConvertVersion() { return std::string("tavrin-convert ") + TAVRIN_VERSION + "\n"; }

}  // namespace tavrin
