/*
 * Checks that reading a log in slices gives the same lines, or the same error, as reading it
 * whole. ReadWhole supplies the expected Outcome through ReadLogLines and ReadStreamed the actual
 * one through LogLineReader, both from one file on disk. The inputs are large files whose slice
 * boundaries shift with the padding, ASCII runs of many lengths, and tiny files. Since agreement
 * alone could also mean that both gave nothing, some tests check the whole reading first.
 */
#include "LogLineReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/TempDir.h"
#include "Error.h"
#include "LogLines.h"

namespace tavrin {
namespace {

// The reader decodes a file in slices of 256 KiB; these files are larger, and their padding
// moves every slice boundary through multi-byte sequences, surrogate pairs and CR LF pairs.
constexpr std::size_t kLargerThanSlices = 700 * 1024;

// Either the lines or the error is filled, never both. The unnamed namespace keeps this type apart
// from the Outcome of the conversion tests, which has other fields.
struct Outcome {
  std::vector<Text> lines;
  std::string error;
  bool operator==(const Outcome&) const = default;
};

Outcome ReadStreamed(const std::filesystem::path& file, const CodePage& page) {
  Outcome outcome;
  try {
    LogLineReader reader(file, page);
    // Next hands out a view, and each line is copied into a Text before the next call, so the
    // result does not depend on how long the viewed text lives.
    TextView line;
    while (reader.Next(line)) outcome.lines.emplace_back(line);
  } catch (const Error& error) {
    // A bad byte near the end is met after many lines have been given. ReadLogLines returns no
    // lines when it throws, so these are dropped to make the outcomes comparable.
    outcome.lines.clear();
    outcome.error = error.what();
  }
  return outcome;
}

Outcome ReadWhole(const std::filesystem::path& file, const CodePage& page) {
  Outcome outcome;
  try {
    // Assigned only if ReadLogLines returns, so a failure leaves the lines empty.
    outcome.lines = ReadLogLines(file, page);
  } catch (const Error& error) {
    outcome.error = error.what();
  }
  return outcome;
}

// `unit` repeated after `padding` bytes of "x" until the file is large.
std::string Repeated(std::string_view mark, std::size_t padding, std::string_view unit,
                     std::string_view tail = {}) {
  std::string bytes(mark);
  bytes.append(padding, 'x');
  while (bytes.size() < kLargerThanSlices) bytes.append(unit);
  // The loop stops after a whole unit, so the tail never lands inside a sequence. With at least
  // 700 KiB the file crosses two boundaries of 256 KiB or more.
  bytes.append(tail);
  return bytes;
}

std::string Utf16(std::u16string_view text, bool big_endian) {
  std::string bytes;
  for (char16_t unit : text) {
    // Splitting by value makes the bytes independent of the machine's own byte order: U+20AC gives
    // 20 AC in big-endian and AC 20 in little-endian.
    const auto high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += big_endian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

struct Case {
  const char* name;
  std::string bytes;
  const char* code_page;
};

std::vector<Case> Cases(std::size_t padding) {
  // Two-, three- and four-byte sequences, blanks, both line breaks and an empty line.
  const std::string utf8_line =
      "2020-08-09,Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x82\xAC \xF0\x9D\x84\x9E,ok\r\n\n";
  // The last CR is followed by the next unit's "2", so it is a line break alone, beside the CR LF
  // pair. U+1D11E takes two char16_t, the surrogate pair that a boundary may cut.
  const std::u16string utf16_line = u"2020-08-09,Gr\u00fc\u00dfe \u20ac \U0001D11E\r\n\r";
  // UTF-16 files get twice the padding, because an odd number of bytes would put every later unit
  // out of step; "xx" is one unit, U+7878. In the last case NUL ends the lines but the bad byte
  // behind it still fails the whole decoding, so the reader has to go on decoding after the NUL.
  return {
      {"utf-8 mark", Repeated("\xEF\xBB\xBF", padding, utf8_line), "windows-1252"},
      {"utf-8 mark, bad byte near the end", Repeated("\xEF\xBB\xBF", padding, utf8_line, "a\xFFz"),
       "windows-1252"},
      {"utf-8 mark, cut sequence at the end",
       Repeated("\xEF\xBB\xBF", padding, utf8_line, "\xE2\x82"), "windows-1252"},
      {"utf-8 code page", Repeated("", padding, utf8_line), "utf-8"},
      {"utf-8 code page, ill-formed bytes",
       Repeated("", padding, utf8_line + "\xE2\x82 \xC3\r\xF0\x9D\x84\n\xED\xA0\x80|"), "utf-8"},
      {"utf-16 le", Repeated("\xFF\xFE", padding * 2, Utf16(utf16_line, false), "z"),
       "windows-1252"},
      {"utf-16 be", Repeated("\xFE\xFF", padding * 2, Utf16(utf16_line, true)), "windows-1252"},
      {"windows-1252", Repeated("", padding, "caf\xE9,\x80\r\n"), "windows-1252"},
      {"shift_jis", Repeated("", padding, "\x93\xFA\x96\x7B,\x82\xA0\r\n"), "shift_jis"},
      {"nul, then a bad byte",
       Repeated("\xEF\xBB\xBF", padding, utf8_line, std::string("a\0b\xFF", 4)), "windows-1252"},
  };
}

TEST(LogLineReader, GivesTheLinesOfTheWholeFileAcrossSlices) {
  const test::TempDir dir;
  // For the marked UTF-8 file the unit has 33 bytes, so byte 262,144 falls at offset 22 of a unit
  // with padding 0, just behind the euro sign, and at 21 and 20, inside it, with padding 1 and 2.
  for (std::size_t padding = 0; padding < 5; ++padding) {
    for (const Case& c : Cases(padding)) {
      SCOPED_TRACE(std::string(c.name) + ", padding " + std::to_string(padding));
      const auto file = dir.Write("wsjtx.log", c.bytes);
      const CodePage page(c.code_page);
      const Outcome whole = ReadWhole(file, page);
      // Rules out a match of two empty outcomes: there must be several lines or an error text.
      EXPECT_GT(whole.lines.size() + whole.error.size(), 1u);
      EXPECT_EQ(ReadStreamed(file, page), whole);
    }
  }
}

// Lines whose ASCII runs have every length up to beyond what is decoded or searched at once,
// ended by each line break and by a character from beyond ASCII.
std::string AsciiRunsOfEveryLength() {
  std::string bytes;
  // Each end holds exactly one line break, so each run gives one line. Tab, VT and FF stay part of
  // the line.
  const std::string_view ends[] = {"\r\n",    "\n", "\r", "\xC3\xA9\n", "\xE2\x82\xAC\r\n",
                                   "\t\v\f\n"};
  for (std::size_t length = 0; length <= 40; ++length) {
    for (const std::string_view end : ends) bytes += std::string(length, 'a') + std::string(end);
  }
  return bytes;
}

TEST(LogLineReader, FindsLineBreaksAndOtherCharactersAfterRunsOfAnyLength) {
  const test::TempDir dir;
  for (std::size_t padding = 0; padding < 3; ++padding) {
    SCOPED_TRACE(padding);
    const std::string bytes = std::string(padding, 'x') + AsciiRunsOfEveryLength();
    for (const char* code_page : {"utf-8", "windows-1252"}) {
      const auto file = dir.Write("wsjtx.log", bytes);
      const CodePage page(code_page);
      const Outcome whole = ReadWhole(file, page);
      // 41 lengths, 0 to 40, times 6 ends. The padding only lengthens the first line and adds
      // none.
      ASSERT_EQ(whole.lines.size(), 41u * 6);
      const Text e_acute = page.IsUtf8() ? u"\u00E9" : u"\u00C3\u00A9";
      // Index 243 is length 40 with the fourth end, bytes C3 A9: one character in UTF-8, two in
      // windows-1252.
      EXPECT_EQ(whole.lines[6 * 40 + 3], Text(40, u'a') + e_acute);
      EXPECT_EQ(ReadStreamed(file, page), whole);
    }
  }
}

TEST(LogLineReader, SmallFilesAndMarksAlone) {
  const test::TempDir dir;
  const std::vector<std::string> files = {"",
                                          "\xEF\xBB\xBF",
                                          "\xEF\xBB",
                                          "\xFF\xFE",
                                          "\xFF\xFE\x41",
                                          "\xFE\xFF\x00",
                                          "\xFF\xFE\x41\x00\x0D\x00",
                                          "a\rb\r\n\r\nc",
                                          std::string("\0abc", 4),
                                          "\r",
                                          "\n\n",
                                          " , \r\n"};
  for (const std::string& bytes : files) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    const auto file = dir.Write("wsjtx.log", bytes);
    const CodePage page("windows-1252");
    EXPECT_EQ(ReadStreamed(file, page), ReadWhole(file, page));
  }
}

TEST(LogLineReader, MissingFileFailsAsReadLogLinesDoes) {
  const test::TempDir dir;
  const auto file = dir.path() / "missing.log";
  const CodePage page("utf-8");
  const Outcome whole = ReadWhole(file, page);
  // Makes sure that there is a failure to compare. For the folder itself, below, the only demand
  // is that both readings agree.
  EXPECT_NE(whole.error, "");
  EXPECT_EQ(ReadStreamed(file, page), whole);
  EXPECT_EQ(ReadStreamed(dir.path(), page), ReadWhole(dir.path(), page));
}

}  // namespace
}  // namespace tavrin
