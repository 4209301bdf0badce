/*
 * Checks how the converter's arguments turn into a ConvertOptions value or a UsageError, by
 * calling the parser directly. Tables pair an argument list with the expected values or the exact
 * message, and a loop runs each row through ParseConvertOptions. The default log path is handed in
 * as a plain string, so the results do not depend on the machine's environment. DefaultLogPath is
 * tested the same way, with the two environment values as its arguments.
 */
#include "ConvertOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin {
namespace {

const std::string kDefaultLog = "/home/op/.local/share/WSJT-X/wsjtx.log";

// Builds the value expected from a parse and works out output_named from the name alone: "out.adi"
// gives true, "wsjtx_log.adi" gives false. A row that names the default output explicitly
// therefore has to set the flag itself afterwards.
ConvertOptions Options(std::string log, std::string output, std::string code_page = "",
                       bool check = false) {
  ConvertOptions options;
  options.log = std::move(log);
  // The comparison has to come before the next statement, which moves the string out of output and
  // leaves its content unspecified.
  options.output_named = output != "wsjtx_log.adi";
  options.output = std::move(output);
  options.code_page = std::move(code_page);
  options.check = check;
  return options;
}

TEST(ConvertOptions, ReadsEveryFormOfTheOptions) {
  ConvertOptions help;
  help.log = kDefaultLog;
  help.help = true;
  // Naming the default output is what allows it to be replaced.
  ConvertOptions named_default = Options(kDefaultLog, "wsjtx_log.adi");
  named_default.output_named = true;
  ConvertOptions wsjtx_layout = Options("x", "wsjtx_log.adi");
  wsjtx_layout.wsjtx_layout = true;
  ConvertOptions version;
  version.log = kDefaultLog;
  version.version = true;
  // Expected values are compared whole, so an option that also changes an unrelated field fails
  // its row. The rows fix some rules of order: of two -o the last wins, -o takes the next argument
  // even when it is "--check", and after "--" the argument "-o" is a log name.
  const struct {
    std::vector<std::string> args;
    ConvertOptions expected;
  } cases[] = {
      {{}, Options(kDefaultLog, "wsjtx_log.adi")},
      {{"my.log"}, Options("my.log", "wsjtx_log.adi")},
      {{"-o", "out.adi", "my.log"}, Options("my.log", "out.adi")},
      {{"my.log", "-oout.adi"}, Options("my.log", "out.adi")},
      {{"--output=out.adi"}, Options(kDefaultLog, "out.adi")},
      {{"--output", "out.adi"}, Options(kDefaultLog, "out.adi")},
      {{"-o", "first.adi", "-o", "last.adi"}, Options(kDefaultLog, "last.adi")},
      {{"--codepage", "windows-1252", "x"}, Options("x", "wsjtx_log.adi", "windows-1252")},
      {{"--codepage=utf-8"}, Options(kDefaultLog, "wsjtx_log.adi", "utf-8")},
      {{"--check", "x"}, Options("x", "wsjtx_log.adi", "", true)},
      {{"--wsjtx-layout", "x"}, wsjtx_layout},
      {{"-", "-o", "-"}, Options("-", "-")},
      {{"-o", "--check"}, Options(kDefaultLog, "--check")},
      {{"--", "-o"}, Options("-o", "wsjtx_log.adi")},
      {{"-o", "wsjtx_log.adi"}, named_default},
      {{"--help"}, help},
      {{"-h"}, help},
      {{"--version"}, version},
      {{"-V"}, version},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += "[" + arg + "]";
    EXPECT_EQ(ParseConvertOptions(c.args, kDefaultLog), c.expected) << shown;
  }
}

TEST(ConvertOptions, RejectsWrongUsage) {
  // An empty argument counts as a missing one, so in {"-o", "", "x"} the parser must not skip on
  // to "x". Long names must match in full: "--out=a" is unknown, not short for --output, and the
  // message drops the "=a".
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"-x"}, "unknown option '-x'"},
      {{"--out=a"}, "unknown option '--out'"},
      {{"-o"}, "option '-o' needs an argument"},
      {{"x", "--codepage"}, "option '--codepage' needs an argument"},
      {{"--codepage", ""}, "option '--codepage' needs an argument"},
      {{"--output="}, "option '--output' needs an argument"},
      {{"-o", "", "x"}, "option '-o' needs an argument"},
      {{"a.log", "b.log"}, "more than one log given: 'b.log'"},
      {{"-", "-"}, "more than one log given: '-'"},
      {{"--check=yes"}, "option '--check' takes no argument"},
      {{"--wsjtx-layout=yes"}, "option '--wsjtx-layout' takes no argument"},
  };
  for (const auto& c : cases) {
    try {
      ParseConvertOptions(c.args, kDefaultLog);
      ADD_FAILURE() << c.message << ": accepted";
    } catch (const UsageError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(ConvertOptions, TakesTheStationsCallSignAndLocatorAsAdifHasThem) {
  // Values keep the case they were typed in, and a repeated option takes its last value. The
  // locators AA00aa00 and RR99XX99 are the two ends of the eight-character range: A to R, 0 to 9,
  // A to X, 0 to 9.
  const struct {
    std::vector<std::string> args;
    std::string callsign, gridsquare;
  } accepted[] = {
      {{"--station-callsign", "DF7CB", "x"}, "DF7CB", ""},
      {{"--station-callsign=VE7/DF7CB/P"}, "VE7/DF7CB/P", ""},
      {{"--station-callsign", "a", "--station-callsign", "dl90mgl"}, "dl90mgl", ""},
      {{"--my-gridsquare", "JO31hi"}, "", "JO31hi"},
      {{"--my-gridsquare=jo"}, "", "jo"},
      {{"--my-gridsquare", "AA00aa00"}, "", "AA00aa00"},
      {{"--my-gridsquare", "RR99XX99", "--station-callsign", "N0SUW"}, "N0SUW", "RR99XX99"},
  };
  for (const auto& c : accepted) {
    const ConvertOptions options = ParseConvertOptions(c.args, kDefaultLog);
    EXPECT_EQ(options.station_callsign, c.callsign) << c.args[0] << " " << c.args.back();
    EXPECT_EQ(options.my_gridsquare, c.gridsquare) << c.args[0] << " " << c.args.back();
  }

  const std::string call =
      "option '--station-callsign' takes a call sign of letters, digits "
      "and '/', not ";
  const std::string grid =
      "option '--my-gridsquare' takes a Maidenhead locator of 2, 4, 6 or 8 "
      "characters such as JO31 or JO31hi, not ";
  // Locator rows cover the odd lengths 1, 3, 5, 7 and 9 and characters out of range or place: S
  // lies past R, y past x, and J031 has a zero where a letter belongs. In the row with "-o", that
  // argument is taken as the call sign and refused as one.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } rejected[] = {
      {{"--station-callsign", ""}, "option '--station-callsign' needs an argument"},
      {{"--station-callsign=DF 7CB"}, call + "'DF 7CB'"},
      {{"--station-callsign", "DF7CB/"}, call + "'DF7CB/'"},
      {{"--station-callsign", "/P"}, call + "'/P'"},
      {{"--station-callsign", "DL//P"}, call + "'DL//P'"},
      {{"--station-callsign", "DF7CB-1"}, call + "'DF7CB-1'"},
      {{"--station-callsign", "\xC3\x87Q1A"}, call + "'\xC3\x87Q1A'"},
      {{"--station-callsign", "-o", "out.adi"}, call + "'-o'"},
      {{"--station-callsign"}, "option '--station-callsign' needs an argument"},
      {{"--my-gridsquare", ""}, "option '--my-gridsquare' needs an argument"},
      {{"--my-gridsquare", "J"}, grid + "'J'"},
      {{"--my-gridsquare", "JO3"}, grid + "'JO3'"},
      {{"--my-gridsquare", "JO31h"}, grid + "'JO31h'"},
      {{"--my-gridsquare", "JO31hi0"}, grid + "'JO31hi0'"},
      {{"--my-gridsquare", "JO31hi001"}, grid + "'JO31hi001'"},
      {{"--my-gridsquare", "SO31"}, grid + "'SO31'"},
      {{"--my-gridsquare", "JO31hy"}, grid + "'JO31hy'"},
      {{"--my-gridsquare", "JOAB"}, grid + "'JOAB'"},
      {{"--my-gridsquare", "J031"}, grid + "'J031'"},
      {{"--my-gridsquare=JO31 "}, grid + "'JO31 '"},
      {{"x", "--my-gridsquare"}, "option '--my-gridsquare' needs an argument"},
  };
  for (const auto& c : rejected) {
    try {
      ParseConvertOptions(c.args, kDefaultLog);
      ADD_FAILURE() << c.message << ": accepted";
    } catch (const UsageError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST(ConvertOptions, TheDefaultLogIsWhereWsjtxKeepsIt) {
  // XDG_DATA_HOME counts only when it is an absolute path; unset, empty or relative, it gives way
  // to HOME. A trailing slash is not doubled, and with neither variable the result is empty.
  const struct {
    const char* xdg_data_home;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/data", "/home/op", "/data/WSJT-X/wsjtx.log"},
      {"/data/", "/home/op", "/data/WSJT-X/wsjtx.log"},
      {nullptr, "/home/op", "/home/op/.local/share/WSJT-X/wsjtx.log"},
      {"", "/home/op", "/home/op/.local/share/WSJT-X/wsjtx.log"},
      {"relative/data", "/home/op", "/home/op/.local/share/WSJT-X/wsjtx.log"},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DefaultLogPath(c.xdg_data_home, c.home), c.expected)
        << (c.xdg_data_home ? c.xdg_data_home : "(unset)");
  }
  // Without a home the log must be named; nothing is read from "/".
  try {
    // An empty default stands for no known log. It is an error only if the arguments name none
    // either, as the check at the end of this test shows by passing a.log with the same empty
    // default.
    ParseConvertOptions({"-o", "out.adi"}, "");
    ADD_FAILURE() << "accepted without a log";
  } catch (const UsageError& error) {
    EXPECT_STREQ(error.what(),
                 "no log given, and neither XDG_DATA_HOME nor HOME names the folder of WSJT-X's "
                 "log");
  }
  EXPECT_EQ(ParseConvertOptions({"a.log"}, "").log, "a.log");
}

TEST(ConvertOptions, HelpShowsUsageAndExamples) {
  const std::string usage = ConvertUsage();
  EXPECT_TRUE(usage.starts_with("Usage: tavrin-convert [OPTION]... [LOG]\n"));
  EXPECT_NE(usage.find("Examples:"), std::string::npos);
  // The version text is compared whole, line break included, while the usage text is only sampled.
  EXPECT_EQ(ConvertVersion(), std::string("tavrin-convert ") + TAVRIN_VERSION + "\n");
}

}  // namespace
}  // namespace tavrin
