/*
 * Feeds ADIF text to the reader as byte strings and compares all that comes back: the records as
 * tag and value pairs in file order, the line each one starts on, and the stretches left unread
 * with their reason. A table of cases drives one parameterized test, which repeats each case at
 * three slice sizes. Two single tests cover what does not fit the table: a code page that depends
 * on the environment, and a file that does not open. The PrintTo functions put a mismatch into
 * words.
 */
#include "read/AdifReader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Error.h"
#include "support/AdiReader.h"
#include "support/CaseName.h"
#include "support/Environment.h"
#include "support/MessageOf.h"
#include "support/TempDir.h"

namespace tavrin {
namespace {

using test::AdifRead;

}  // namespace

// Found by the test framework where the type lives.
void PrintTo(const UnreadRecord& unread, std::ostream* os) {
  *os << "line " << unread.line << ": " << Utf16ToUtf8(unread.reason);
}

namespace test {
// Walks records and lines by one index, so a reading must hold a line number for each of its
// records.
void PrintTo(const AdifRead& read, std::ostream* os) {
  for (std::size_t i = 0; i < read.records.size(); ++i) {
    *os << "\n  line " << read.lines[i] << ":";
    // Values are UTF-16 and need converting for the narrow stream; tags go out as they are.
    for (const auto& [tag, value] : read.records[i]) *os << " " << tag << "=" << Utf16ToUtf8(value);
  }
  for (const UnreadRecord& unread : read.unread)
    *os << "\n  unread " << testing::PrintToString(unread);
}
}  // namespace test

namespace {

// Built from a count, since a literal passed as a C string would end at its first NUL. It must
// stay above kAdifCases, which uses it: objects in one source file are initialized in the order of
// their definitions.
const std::string kNuls(64, '\0');

// Reasons are compared word for word, so a new wording in the reader fails the cases below until
// these texts follow.
constexpr char16_t kCutShort[] = u"a record cut short at the end of the file; not read";
constexpr char16_t kCutByNext[] = u"a record cut short where the next one starts; not read";
constexpr char16_t kNulBytes[] = u"a record broken by NUL bytes; not read";

struct AdifCase {
  const char* what;
  std::string bytes;
  const char* code_page;
  AdifRead expected;
};

class AdifReaderCase : public testing::TestWithParam<AdifCase> {};

// Every case reads the same whatever the size of the slices the file is read in.
TEST_P(AdifReaderCase, ReadsEveryRecordItCanAndNamesTheRest) {
  const AdifCase& c = GetParam();
  // One byte at a time puts a boundary inside every tag, length and multi-byte character; five
  // moves the boundaries elsewhere; the last is the reader's own size.
  for (std::size_t slice : {std::size_t{1}, std::size_t{5}, AdifReader::kSliceBytes}) {
    EXPECT_EQ(test::ReadAdifBytes(c.bytes, CodePage(c.code_page), slice), c.expected)
        << "slices of " << slice;
  }
}

const AdifCase kAdifCases[] = {
    {"WSJT-X's header and layout",
     "WSJT-X ADIF Export\r\n<adif_ver:5>3.1.1\r\n<programid:6>WSJT-X\r\n<EOH>\r\n"
     "<call:4>K1AB <band:3>20m <mode:3>FT8 <eor>\r\n<call:4>W1AW <band:3>40m <eor>\r\n",
     "utf-8",
     {{{{"call", u"K1AB"}, {"band", u"20m"}, {"mode", u"FT8"}},
       {{"call", u"W1AW"}, {"band", u"40m"}}},
      {5, 6},
      {}}},
    {"no header, tags in any case, a type indicator",
     "<CALL:4>K1AB<Freq:6:N>14.074<EoR><call:4>W1AW<eor>",
     "utf-8",
     {{{{"CALL", u"K1AB"}, {"Freq", u"14.074"}}, {{"call", u"W1AW"}}}, {1, 1}, {}}},
    {"anything between fields",
     "x<eoh>\n<call:4>K1AB junk < \r\n\t<band:3>20m<gridsquare:0>  <eor>",
     "utf-8",
     {{{{"call", u"K1AB"}, {"band", u"20m"}, {"gridsquare", u""}}}, {2}, {}}},
    {"a tag without a name, read as text",
     "<:4>K1AB<call:4>W1AW<eor>",
     "utf-8",
     {{{{"call", u"W1AW"}}}, {1}, {}}},
    {"a value that holds tags",
     "<eoh><comment:12>a<b>c:d<eor><call:4>K1AB<eor>",
     "utf-8",
     {{{{"comment", u"a<b>c:d<eor>"}, {"call", u"K1AB"}}}, {1}, {}}},
    {"a header without its end",
     "ADIF Export\n<adif_ver:5>3.1.0 <programid:6>WSJT-X\n<call:4>K1AB<eor>",
     "utf-8",
     {{{{"call", u"K1AB"}}}, {2}, {}}},
    {"a header without its end, then a record cut short",
     "\n<call:4>K1AB <band:3>OH>\r\n<call:4>K1AB <band:3>20m <eor>\r\n",
     "utf-8",
     {{{{"call", u"K1AB"}, {"band", u"20m"}}}, {3}, {}}},
    {"UTF-8 after a byte-order mark, counted in characters",
     "\xEF\xBB\xBF<eoh>\n<name:5>Gr\xC3\xBC\xC3\x9F"
     "e<call:4>K1AB<eor>",
     "utf-8",
     {{{{"name", u"Grüße"}, {"call", u"K1AB"}}}, {2}, {}}},
    {"UTF-8 counted in bytes",
     "<name:7>Gr\xC3\xBC\xC3\x9F"
     "e<call:4>K1AB<eor>",
     "utf-8",
     {{{{"name", u"Grüße"}, {"call", u"K1AB"}}}, {1}, {}}},
    {"UTF-8 counted in bytes, a blank before the next tag",
     "<name:7>Gr\xC3\xBC\xC3\x9F"
     "e <call:4>K1AB <eor>",
     "utf-8",
     {{{{"name", u"Grüße"}, {"call", u"K1AB"}}}, {1}, {}}},
    {"UTF-8 counted in characters, a blank before the next tag",
     "<name:5>Gr\xC3\xBC\xC3\x9F"
     "e <call:4>K1AB <eor>",
     "utf-8",
     {{{{"name", u"Grüße"}, {"call", u"K1AB"}}}, {1}, {}}},
    {"a character beyond the Basic Multilingual Plane, in code units or bytes",
     "<name:2>\xF0\x9F\x98\x80<call:4>K1AB<eor><name:4>\xF0\x9F\x98\x80<eor>",
     "utf-8",
     {{{{"name", u"\U0001F600"}, {"call", u"K1AB"}}, {{"name", u"\U0001F600"}}}, {1, 1}, {}}},
    {"a file in a single-byte code page",
     "<eoh><name:5>Gr\xFC\xDF"
     "e<call:4>K1AB<eor>",
     "windows-1252",
     {{{{"name", u"Grüße"}, {"call", u"K1AB"}}}, {1}, {}}},
    {"a record cut short at the end of the file",
     "<eoh>\n<call:4>K1AB<eor>\n<call:4>W1AW<band:3>40",
     "utf-8",
     {{{{"call", u"K1AB"}}}, {2}, {{3, kCutShort}}}},
    {"a last record without its end",
     "<eoh>\n<call:4>K1AB<eor>\n<call:4>W1AW<band:3>40m\n",
     "utf-8",
     {{{{"call", u"K1AB"}}}, {2}, {{3, kCutShort}}}},
    {"a record cut short where the next starts",
     "<eoh>\n<call:4>K1AB<band:3>20m\n<call:4>W1AW<eor>\n",
     "utf-8",
     {{{{"call", u"W1AW"}}}, {3}, {{2, kCutByNext}}}},
    {"a run of NUL bytes inside a record",
     "<eoh>\n<call:4>K1AB<ba" + kNuls + "\n<call:4>W1AW<eor>\n",
     "utf-8",
     {{{{"call", u"W1AW"}}}, {3}, {{2, kNulBytes}}}},
    {"a run of NUL bytes inside a value",
     "<eoh>\n<call:4>K1AB<comment:30>ab" + kNuls + "<call:4>W1AW<eor>\n",
     "utf-8",
     {{{{"call", u"W1AW"}}}, {2}, {{2, kNulBytes}}}},
    {"NUL bytes between records",
     "<call:4>K1AB<eor>" + kNuls + "\n<call:4>W1AW<eor>",
     "utf-8",
     {{{{"call", u"K1AB"}}, {{"call", u"W1AW"}}}, {1, 2}, {}}},
    {"a length past all reason",
     "<eoh>\n<call:999999999>K1AB<eor>\n<call:4>W1AW<eor>",
     "utf-8",
     {{{{"call", u"W1AW"}}},
      {3},
      {{2, u"a value said to be longer than 256 MB; the record is not read"}}}},
    {"a log given by mistake",
     "2020-08-09,10:15:00,2020-08-09,10:16:15,N0CALL,FN42,14.074000,FT8,-08,-12,50,,\n",
     "utf-8",
     {}},
    {"an image", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR<\x01\x02>", 20), "utf-8", {}},
};

// Makes each row a test of its own, so that a failure points to one row by its description.
INSTANTIATE_TEST_SUITE_P(Texts, AdifReaderCase, testing::ValuesIn(kAdifCases),
                         test::NamedBy<&AdifCase::what>{});

// A UTF-8 user reads a file written on Windows in the code page of the user's language, as a
// log's lines are read.
TEST(AdifReader, ReadsAFileThatIsNotUtf8InTheCodePageOfTheUsersLanguage) {
  // Must be set before CodePage::System() is called below, as the expected text depends on this
  // locale.
  const test::ScopedEnvironment russian({{"LC_ALL", "ru_RU.UTF-8"}});
  // C8 E2 E0 ED is not valid UTF-8, because E2 can't continue the sequence that C8 begins; in
  // windows-1251 the four bytes are the four letters of the name.
  const AdifRead read = test::ReadAdifBytes("<name:4>\xC8\xE2\xE0\xED<call:4>UA3A<eor>",
                                            CodePage::System(), AdifReader::kSliceBytes);
  // Stops the test here if no record came back, before the next line indexes into the list.
  ASSERT_EQ(read.records.size(), 1u);
  EXPECT_EQ(read.records[0][0].second, u"Иван");
}

TEST(AdifReader, NamesAFileThatCannotBeOpened) {
  const test::TempDir dir;
  // Constructing the reader is enough to get the error; no record has to be asked for.
  EXPECT_EQ(
      test::MessageOf([&] { AdifReader(dir.path() / "none.adi", CodePage("utf-8")); }),
      "Cannot open file \"" + (dir.path() / "none.adi").string() + "\". No such file or directory");
}

}  // namespace
}  // namespace tavrin
