#include "read/LogLineReader.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Error.h"
#include "support/Environment.h"
#include "support/Logs.h"
#include "support/Messages.h"
#include "support/TempDir.h"
#include "text/WindowsCodePage.h"

namespace tavrin {
namespace {

using test::ReadLines;
using test::ReadOutcome;

using test::kNoMapping;

// Every slice size from one byte up moves the slice boundaries through every mark, sequence,
// pair and line break of a small fixture; the default size reads it in one slice.
const std::size_t kSlices[] = {1, 2, 3, 4, 5, 6, 7, LogLineReader::kSliceBytes};

struct Case {
  const char* name;
  std::string bytes;
  std::vector<Text> lines;
  const char* code_page = "windows-1252";
};

void ExpectLinesAtEverySliceSize(const Case& c) {
  const CodePage page(c.code_page);
  for (const std::size_t slice : kSlices) {
    SCOPED_TRACE(std::string(c.name) + ", slices of " + std::to_string(slice));
    EXPECT_EQ(ReadLines(c.bytes, page, slice), (ReadOutcome{c.lines, ""}));
  }
}

TEST(LogLineReader, LinesEndAtCrLfCrOrLfAndNulsAreLeftOut) {
  const Case cases[] = {
      {"each break", "L0\nL1\rL2", {u"L0", u"L1", u"L2"}},
      {"CR LF and an empty line", "L0\r\n\r\nL2", {u"L0", u"", u"L2"}},
      {"LF CR is two breaks", "L0\n\rL2", {u"L0", u"", u"L2"}},
      {"CR CR LF", "L0\r\r\nL2", {u"L0", u"", u"L2"}},
      {"a break at the end ends the last line", "L0\r\n", {u"L0"}},
      {"two at the end", "L0\n\n", {u"L0", u""}},
      {"one break alone", "\r\n", {u""}},
      {"breaks alone", "\n\n\n", {u"", u"", u""}},
      {"a NUL is left out", std::string("L0\0\r\nL1", 7), {u"L0", u"L1"}},
      {"NUL first", std::string("\0L1", 3), {u"L1"}},
      {"NULs at the end", std::string("L0\r\n\0\0", 6), {u"L0", u""}},
      {"a run of NULs on a line of its own", std::string("L0\n\0\0\0\nL2", 9), {u"L0", u"", u"L2"}},
      {"a run of NULs before a line", std::string("L0\n\0\0\0L1\r\n", 10), {u"L0", u"L1"}},
      {"NULs inside a line", std::string("a\0b\0\0,c\0", 8), {u"ab,c"}},
      {"empty", "", {}},
      {"lines are never trimmed", "  a , b  ", {u"  a , b  "}},
      {"other breaks are text",
       "a\x85"
       "b\fc\vd",
       {u"a\u2026b\fc\vd"}},
  };
  for (const Case& c : cases) ExpectLinesAtEverySliceSize(c);
}

TEST(LogLineReader, ByteOrderMarkChoosesTheEncoding) {
  const Case cases[] = {
      {"no mark: the code page",
       "Gr\xC3\xBC\xC3\x9F"
       "e",
       {u"Gr\u00C3\u00BC\u00C3\u0178e"}},
      {"UTF-8 mark",
       "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
       "e\r\n\xE2\x82\xAC",
       {u"Grüße", u"€"}},
      {"UTF-8 mark, four-byte character", "\xEF\xBB\xBF\xF0\x9F\x98\x80", {u"\U0001F600"}},
      {"UTF-8 mark alone", "\xEF\xBB\xBF", {}},
      {"two bytes of the UTF-8 mark", "\xEF\xBB", {u"\u00EF\u00BB"}},
      {"UTF-16 LE",
       std::string("\xFF\xFE"
                   "A\0,\0B\0\r\0\n\0C\0",
                   14),
       {u"A,B", u"C"}},
      {"UTF-16 BE", std::string("\xFE\xFF\0A\0,\0B", 8), {u"A,B"}},
      {"UTF-16 LE, odd last byte dropped",
       std::string("\xFF\xFE"
                   "A\0B",
                   5),
       {u"A"}},
      {"UTF-16 BE, non-ASCII",
       std::string("\xFE\xFF\x04\x16\xD8\x3D\xDE\x00", 8),
       {u"Ж\U0001F600"}},
      {"UTF-16 LE, lone surrogates kept",
       std::string("\xFF\xFE\x00\xDC\x3D\xD8", 6),
       {u"\xDC00\xD83D"}},
      {"UTF-16 LE mark alone", "\xFF\xFE", {}},
      {"UTF-16 LE, FF FE 00 00 is a NUL", std::string("\xFF\xFE\0\0A\0", 6), {u"A"}},
      {"one byte", "\xFF", {u"\u00FF"}},
      {"shift_jis", "\x93\xFA\x96\x7B,\x82\xA0\r\n\x93\xFA", {u"日本,あ", u"日"}, "shift_jis"},
      {"utf-8 code page is lenient without a mark",
       "G\xFF"
       "r\xC3\xBC\xED\xA0\x80\n\xE2\x82",
       {u"G\uFFFDrü\uFFFD\uFFFD\uFFFD", u"\uFFFD"},
       "utf-8"},
  };
  for (const Case& c : cases) ExpectLinesAtEverySliceSize(c);
}

TEST(LogLineReader, AUtf16MarkAndOneByteFail) {
  for (const char* bytes : {"\xFF\xFE\x41", "\xFE\xFF\x41"}) {
    for (const std::size_t slice : kSlices) {
      SCOPED_TRACE(::testing::PrintToString(std::string(bytes)) + ", slices of " +
                   std::to_string(slice));
      EXPECT_EQ(ReadLines(bytes, CodePage("windows-1252"), slice), (ReadOutcome{{}, kNoMapping}));
    }
  }
}

}  // namespace

void PrintTo(const DamagedLine& d, std::ostream* out) {
  *out << "{line " << d.line << ", " << d.nuls << " NULs" << (d.undecoded ? ", undecoded}" : "}");
}

namespace {

// The lines and what was damaged in them, read in slices of every size.
struct DamageCase {
  const char* name;
  std::string bytes;
  std::vector<Text> lines;
  std::vector<DamagedLine> damaged;
  const char* code_page = "windows-1252";
};

void ExpectDamageAtEverySliceSize(const DamageCase& c) {
  for (const std::size_t slice : kSlices) {
    SCOPED_TRACE(std::string(c.name) + ", slices of " + std::to_string(slice));
    LogLineReader reader(test::MemoryFile(c.bytes), u"memory", CodePage(c.code_page), slice);
    std::vector<Text> lines;
    TextView line;
    while (reader.Next(line)) lines.emplace_back(line);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(reader.DamagedLines(), c.damaged);
  }
}

// A crash while WSJT-X appends leaves NULs where the file system had room but no data, and
// WSJT-X goes on after them: every line after them is still read, and the lines that held
// NULs are named.
TEST(LogLineReader, NamesTheLinesThatHeldNuls) {
  const DamageCase cases[] = {
      {"a run between lines, then more lines",
       "Q1\r\n" + std::string(4096, '\0') + "Q2\r\nQ3\r\n",
       {u"Q1", u"Q2", u"Q3"},
       {{2, 4096}}},
      {"a run on a line of its own", std::string("Q1\n\0\0\nQ2", 8), {u"Q1", u"", u"Q2"}, {{2, 2}}},
      {"a run at the end",
       "Q1\r\nQ2\r\n" + std::string(300, '\0'),
       {u"Q1", u"Q2", u""},
       {{3, 300}}},
      {"inside fields",
       std::string("Q\0\0"
                   "1,a\0b\r\nQ2\0",
                   13),
       {u"Q1,ab", u"Q2"},
       {{1, 3}, {2, 1}}},
      // Counted in bytes, two a NUL.
      {"UTF-16", std::string("\xFF\xFEQ\0\0\0\n\0\0\0\0\0R\0", 14), {u"Q", u"R"}, {{1, 2}, {2, 4}}},
      {"UTF-16, a zero byte that is half of a character is no NUL",
       std::string("\xFF\xFE\0Q\0\0\0\0\n\0", 10),
       {u"\u5100"},
       {{1, 4}}},
      {"runs on several lines after a UTF-8 mark, one line not UTF-8",
       std::string("\xEF\xBB\xBF\0\0A\r\n\xE9\0\0\0B\r\n\0", 16),
       {u"A", u"\u00E9B", u""},
       {{1, 2}, {2, 3, true}, {3, 1}}},
      {"a run after a character cut short",
       std::string("\xEF\xBB\xBF\xC3\0\0\0", 7),
       {u"\u00C3"},
       {{1, 3, true}}},
  };
  for (const DamageCase& c : cases) ExpectDamageAtEverySliceSize(c);
}

// A line that is not UTF-8 where UTF-8 is expected, after a byte-order mark too, is read by
// the fallback and named, never turned into U+FFFD unsaid.
TEST(LogLineReader, NamesTheLinesThatAreNotUtf8AndReadsThemByTheFallback) {
  const DamageCase cases[] = {
      {"after a mark, in the code page named",
       "\xEF\xBB\xBFG\xC3\xBC\r\nJos\xE9\r\nok",
       {u"Gü", u"José", u"ok"},
       {{2, 0, true}}},
      {"after a mark, a truncated sequence at the end",
       "\xEF\xBB\xBF"
       "a\nG\xC3",
       {u"a", u"GÃ"},
       {{2, 0, true}}},
      {"an encoded surrogate, an overlong form, beyond U+10FFFF",
       "\xEF\xBB\xBF\xED\xA0\x80\n\xC0\x80\n\xF4\x90\x80\x80",
       {u"í\u00A0€", u"À€", u"ô\u0090€€"},
       {{1, 0, true}, {2, 0, true}, {3, 0, true}}},
      {"UTF-8 named: U+FFFD, and named",
       std::string("ok\nG\xFF\0r\n", 8),
       {u"ok", u"G\uFFFDr"},
       {{2, 1, true}},
       "utf-8"},
  };
  for (const DamageCase& c : cases) ExpectDamageAtEverySliceSize(c);
}

// Bytes that a code page does not map become its replacement characters, and their lines are
// named, once each; a control character that the code page has, such as SUB (which IBM's
// Shift_JIS reads as U+001C), is no such byte.
TEST(LogLineReader, NamesTheLinesWithBytesTheCodePageDoesNotMap) {
  const DamageCase cases[] = {
      {"US-ASCII",
       "ok\r\nJos\xE9 \xE9\r\n\x1A\n\xFF",
       {u"ok", u"Jos\uFFFD \uFFFD", u"\x1A", u"\uFFFD"},
       {{2, 0, true}, {4, 0, true}},
       "US-ASCII"},
      {"Shift_JIS",
       "\x93\xFA\x96\x7B\n\x81\x7F\x81\x7F\r\nok\x1A",
       {u"日本", u"\x1A\x1A\x1A\x1A", u"ok\x1C"},
       {{2, 0, true}},
       "shift_jis"},
      {"windows-1252 maps every byte",
       "\x81\x8D\x8F\x90\x9D",
       {u"\u0081\u008D\u008F\u0090\u009D"},
       {}},
  };
  for (const DamageCase& c : cases) ExpectDamageAtEverySliceSize(c);
}

// A byte of a single-byte code page reads as ICU reads it, wherever it stands.
TEST(LogLineReader, SingleByteCodePagesReadEveryByteAsIcuDoes) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte != '\r' && byte != '\n' && byte != 0) all.push_back(static_cast<char>(byte));
  }
  for (const char* name : {"windows-1252", "windows-1251", "ISO-8859-1", "KOI8-R", "US-ASCII",
                           "ibm-437", "windows-874"}) {
    SCOPED_TRACE(name);
    const CodePage page(name);
    EXPECT_EQ(ReadLines(all + "\n" + all, page, 3),
              (ReadOutcome{{page.Decode(all), page.Decode(all)}, ""}));
  }
}

// Lines whose ASCII runs have every length up to beyond what is decoded or searched at once,
// ended by each line break and by characters from beyond ASCII.
TEST(LogLineReader, FindsLineBreaksAndOtherCharactersAfterRunsOfAnyLength) {
  struct End {
    std::string_view bytes;
    Text text;  // what the line ends in before its break
  };
  const End ends[] = {{"\r\n", u""},
                      {"\n", u""},
                      {"\r", u""},
                      {"\xC3\xA9\n", u"\u00E9"},
                      {"\xE2\x82\xAC\r\n", u"€"},
                      {"\t\v\f\n", u"\t\v\f"}};
  std::string bytes;
  std::vector<Text> lines;
  for (std::size_t length = 0; length <= 40; ++length) {
    for (const End& end : ends) {
      bytes += std::string(length, 'a') + std::string(end.bytes);
      lines.push_back(Text(length, u'a') + end.text);
    }
  }
  const CodePage utf8("utf-8");
  for (const std::size_t slice : {std::size_t{7}, std::size_t{16}, std::size_t{4096}}) {
    SCOPED_TRACE(slice);
    EXPECT_EQ(ReadLines(bytes, utf8, slice), (ReadOutcome{lines, ""}));
  }
}

TEST(LogLineReader, ReadsEveryLineOfALargeFileAcrossSlices) {
  const test::TempDir dir;
  std::string bytes = "\xEF\xBB\xBF";
  std::vector<Text> lines;
  for (int i = 0; bytes.size() < 3 * LogLineReader::kSliceBytes; ++i) {
    bytes +=
        "2020-08-09,Gr\xC3\xBC\xC3\x9F"
        "e \xF0\x9D\x84\x9E," +
        std::to_string(i) + "\r\n";
    lines.push_back(u"2020-08-09,Grüße \U0001D11E," + Ascii(std::to_string(i)));
  }
  LogLineReader reader(dir.Write("wsjtx.log", bytes), CodePage("windows-1252"));
  EXPECT_EQ(reader.FileSize(), bytes.size());
  std::vector<Text> read;
  TextView line;
  while (reader.Next(line)) read.emplace_back(line);
  EXPECT_EQ(read, lines);
}

TEST(LogLineReader, FilesThatCannotBeReadNameTheirFullPath) {
  const test::TempDir dir;
  const CodePage page("utf-8");
  const auto message = [&](const std::filesystem::path& file) {
    try {
      LogLineReader reader(file, page);
      TextView line;
      while (reader.Next(line)) {
      }
    } catch (const Error& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message(dir / "missing.log"),
            test::CannotOpen(dir / "missing.log", "No such file or directory"));
  EXPECT_EQ(message(dir.path()), test::CannotOpen(dir.path(), "Is a directory"));
  // It opens, but no read succeeds.
  EXPECT_EQ(message("/proc/self/mem"), "Cannot read file \"/proc/self/mem\". Input/output error");
}

// WSJT-X appends to its log while it runs: what is added after the reader opened the file is
// read as well.
TEST(LogLineReader, ReadsWhatIsAppendedWhileItReads) {
  const test::TempDir dir;
  const std::filesystem::path file = dir.Write("wsjtx.log", "first\n");
  LogLineReader reader(file, CodePage("utf-8"), 4);
  TextView line;
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, u"first");
  std::string appended;
  std::vector<Text> lines;
  for (int i = 0; i < 100; ++i) {
    appended += "line " + std::to_string(i) + "\n";
    lines.push_back(u"line " + Ascii(std::to_string(i)));
  }
  std::ofstream(file, std::ios::binary | std::ios::app) << appended;
  std::vector<Text> read;
  while (reader.Next(line)) read.emplace_back(line);
  EXPECT_EQ(read, lines);
}

TEST(LogLineReader, ADescriptorThatFailsToReadSaysSoByName) {
  const test::TempDir dir;
  const CodePage page("utf-8");
  try {
    LogLineReader reader(OpenFile(dir.path(), O_RDONLY | O_DIRECTORY), u"standard input", page);
    TextView line;
    reader.Next(line);
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "Cannot read standard input. Is a directory");
  }
}

// A log written on Windows before its programs wrote UTF-8, or one that lived through the
// change: each line that is not UTF-8 is read in the Windows code page of the user's language,
// and every other line stays UTF-8.
TEST(LogLineReader, LinesThatAreNotUtf8AreReadInTheUsersWindowsCodePage) {
  const struct {
    const char* locale;
    std::string bytes;
    std::vector<Text> lines;
    std::size_t legacy_lines;
  } cases[] = {
      {"C.UTF-8", "hola,Jos\xE9\r\n", {u"hola,José"}, 1},
      {"en_US.UTF-8", "Jos\xE9", {u"José"}, 1},
      {"ru_RU.UTF-8", "\xC8\xE2\xE0\xED\n", {u"Иван"}, 1},
      {"C.UTF-8",
       "Jos\xC3\xA9\r\nJos\xE9\n\nM\xFCller\rM\xC3\xBCller",
       {u"José", u"José", u"", u"Müller", u"Müller"},
       2},
      // Valid UTF-8 that would also be valid windows-1252 stays UTF-8.
      {"C.UTF-8", "\xC3\xA9t\xC3\xA9", {u"été"}, 0},
      // One bad byte makes the whole line legacy, also the valid UTF-8 before it.
      {"C.UTF-8", "\xC3\xA9,\xE9", {u"Ã©,é"}, 1},
      {"ja_JP.UTF-8", "\x93\xFA\x96\x7B\r\n", {u"日本"}, 1},
  };
  for (const auto& c : cases) {
    const test::ScopedEnvironment environment(
        {{"LC_ALL", c.locale}, {"LC_CTYPE", nullptr}, {"LANG", nullptr}});
    const CodePage page = CodePage::System();
    ASSERT_TRUE(page.IsUtf8()) << c.locale;
    for (const std::size_t slice : kSlices) {
      SCOPED_TRACE(std::string(c.locale) + ", slices of " + std::to_string(slice) + ": " +
                   ::testing::PrintToString(c.bytes));
      LogLineReader reader(test::MemoryFile(c.bytes), u"memory", page, slice);
      std::vector<Text> lines;
      TextView line;
      while (reader.Next(line)) lines.emplace_back(line);
      EXPECT_EQ(lines, c.lines);
      EXPECT_EQ(reader.DamagedLines().size(), c.legacy_lines);
      EXPECT_EQ(reader.HowUndecodedWereRead().read_as, WindowsAnsiCodePage(c.locale));
    }
  }
}

// A code page other than UTF-8 reads every line of a log without a mark alike; after a UTF-8
// mark, a line that is not UTF-8 is read in the legacy code page as it is without one.
TEST(LogLineReader, ANamedCodePageReadsEveryLineAlike) {
  const test::ScopedEnvironment environment({{"LC_ALL", "C.UTF-8"}});
  EXPECT_EQ(ReadLines("Jos\xE9", CodePage("utf-8")), (ReadOutcome{{u"Jos\uFFFD"}, ""}));
  EXPECT_EQ(ReadLines("\xEF\xBB\xBFJos\xE9", CodePage::System()), (ReadOutcome{{u"José"}, ""}));
  EXPECT_EQ(ReadLines("Jos\xC3\xA9", CodePage("windows-1252")), (ReadOutcome{{u"JosÃ©"}, ""}));
}

}  // namespace
}  // namespace tavrin
