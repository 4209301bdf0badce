/*
 * Checks the bytes of an ADIF export down to the last line end: header, tags, declared lengths,
 * separators and encoding. Some tests turn table rows into a whole export through AdifOf or into
 * single lines through RecordOf. Others drive AdifWriter directly, calling Record and then Finish,
 * and read the result from a StringSink. Both windows-1252 and UTF-8 are used, because the byte
 * order mark, the substitutes and what a length counts differ between them.
 */
#include "write/AdifWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "read/QsoTable.h"
#include "support/Adif.h"
#include "support/SampleRecords.h"
#include "text/CodePage.h"

namespace tavrin {
namespace {

using test::AdifOf;
using test::kAdifHeader;
using test::kFt4Line;
using test::kFt4Row;
using test::kTypicalLine;
using test::kTypicalRow;
using test::RecordOf;
using test::With;

const LocaleSettings kLocale{};

// A function-local static is built at the first call and lives until the program ends, so tests
// may keep the reference or take its address.
const CodePage& Windows1252() {
  static const CodePage kCodePage("windows-1252");
  return kCodePage;
}

const CodePage& Utf8() {
  static const CodePage kCodePage("utf-8");
  return kCodePage;
}

// Builds a string from byte values above 0x7F without a narrowing error: each int is cast to char
// on its own.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes.push_back(static_cast<char>(value));
  return bytes;
}

TEST(AdifWriter, TheTwoExampleRowsGiveTheirLinesAndA445ByteFile) {
  const QsoTable table = test::TableOfRows({kTypicalRow, kFt4Row});
  EXPECT_EQ(RecordOf(table, 1), kTypicalLine);
  EXPECT_EQ(RecordOf(table, 2), kFt4Line);
  const std::string bytes = AdifOf(table, Windows1252());
  EXPECT_EQ(bytes,
            kAdifHeader + Utf16ToUtf8(kTypicalLine) + "\r\n" + Utf16ToUtf8(kFt4Line) + "\r\n");
  // The size is also given as a number, so that a slip shared by the writer and the expected
  // constants still shows.
  EXPECT_EQ(bytes.size(), 445u);
}

TEST(AdifWriter, TheHeaderAloneIsThe27ByteFile) {
  // The header is spelled out in bytes instead of using kAdifHeader, which makes this the
  // independent check of that constant: 18 characters and CR LF, then five characters and CR LF,
  // 27 in all.
  const std::string expected =
      Bytes({0x57, 0x53, 0x4A, 0x54, 0x2D, 0x58, 0x20, 0x41, 0x44, 0x49, 0x46, 0x20, 0x45, 0x78,
             0x70, 0x6F, 0x72, 0x74, 0x0D, 0x0A, 0x3C, 0x65, 0x6F, 0x68, 0x3E, 0x0D, 0x0A});
  for (const CodePage* code_page : {&Windows1252(), &Utf8()}) {
    test::StringSink sink;
    AdifWriter(*code_page, sink).Finish();
    // In UTF-8 the three-byte mark comes before the 27 bytes, even when no record follows.
    EXPECT_EQ(sink.bytes(), (code_page->IsUtf8() ? "\xEF\xBB\xBF" : "") + expected);
  }
}

// The writer lays out whatever fields it is given, in their order, an empty value included.
TEST(AdifWriter, LaysOutTheFieldsItIsGivenInTheirOrder) {
  // The names are out of alphabetical order, so sorting would show. "Ö" is one UTF-16 unit and one
  // windows-1252 byte, 0xD6, hence the length 1.
  const std::vector<AdifField> fields = {{"b", u"2"}, {"a", u""}, {"station_callsign", u"Ö"}};
  for (const auto& [layout, line] :
       {std::pair{RecordLayout::kCompact, "<b:1>2<a:0><station_callsign:1>\xD6<eor>\r\n"},
        std::pair{RecordLayout::kWsjtx, "<b:1>2 <a:0> <station_callsign:1>\xD6 <eor>\r\n"}}) {
    test::StringSink sink;
    AdifWriter writer(Windows1252(), sink, layout);
    writer.Record(fields);
    // A record without fields still gives its own "<eor>" line, with no blank before it in either
    // layout.
    writer.Record({});
    writer.Finish();
    EXPECT_EQ(sink.bytes(), kAdifHeader + line + "<eor>\r\n");
  }
}

// Tags of every length lay out whole, each at its place, whichever way the writer copies them.
TEST(AdifWriter, TagsOfEveryLengthStandWhole) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyz";
  std::vector<AdifField> fields;
  std::string expected;
  for (std::size_t size = 1; size <= letters.size(); ++size) {
    // Each tag is a view into `letters`, which therefore has to outlive the writing below.
    fields.push_back({std::string_view(letters).substr(0, size), u"v"});
    expected += "<" + letters.substr(0, size) + ":1>v";
  }
  test::StringSink sink;
  AdifWriter writer(Utf8(), sink);
  writer.Record(fields);
  writer.Finish();
  EXPECT_EQ(sink.bytes(), "\xEF\xBB\xBF" + kAdifHeader + expected + "<eor>\r\n");
}

// WSJT-X's own layout: a blank after every value, empty ones included, so that a logbook that
// reads a value up to the next blank finds every field; the fields and their order stay.
TEST(AdifWriter, TheWsjtxLayoutPutsABlankAfterEveryValue) {
  EXPECT_EQ(
      AdifOf(test::TableOfRows({kTypicalRow, test::SatelliteRow()}), Windows1252(), kLocale,
             {u"DF7CB", u""}, RecordLayout::kWsjtx),
      kAdifHeader +
          "<call:6>N0CALL <gridsquare:4>FN42 <mode:3>FT8 <rst_sent:3>-08 <rst_rcvd:3>-12 "
          "<qso_date:8>20200809 <time_on:6>101530 <qso_date_off:8>20200809 "
          "<time_off:6>101645 <band:3>20m <freq:9>14.074000 <tx_pwr:2>50 "
          "<station_callsign:5>DF7CB <eor>\r\n"
          "<call:6>N0CALL <gridsquare:0> <submode:3>FT4 <mode:4>MFSK <rst_sent:3>+02 "
          "<rst_rcvd:3>-05 <qso_date:8>20200809 <time_on:4>1020 <qso_date_off:8>20200809 "
          "<time_off:4>1021 <band:3>40m <freq:8>7.047500 <comment:3>tnx <name:4>Anna "
          "<prop_mode:3>SAT <sat_name:5>AO-91 <sat_mode:3>U/V <freq_rx:10>145.960000 <band_rx:2>2m "
          "<station_callsign:5>DF7CB <eor>\r\n");
}

TEST(AdifWriter, IdenticalRowsGiveIdenticalLinesInRowOrder) {
  // The typical row stands twice, so dropping duplicates would lose a line.
  const QsoTable table = test::TableOfRows({kFt4Row, kTypicalRow, kTypicalRow});
  EXPECT_EQ(AdifOf(table, Utf8()),
            "\xEF\xBB\xBF" + kAdifHeader +
                Utf16ToUtf8(kFt4Line + u"\r\n" + kTypicalLine + u"\r\n" + kTypicalLine + u"\r\n"));
}

TEST(AdifWriter, EncodesInTheCodePageWithLengthsOfTheUtf16Text) {
  const QsoTable table = test::TableOfRows(
      {With(kTypicalRow, kComment, u"Grüße"), With(kTypicalRow, kComment, u"Ж Erdős")});
  const std::string in_1252 = AdifOf(table, Windows1252());
  EXPECT_NE(in_1252.find("<comment:5>" + Bytes({0x47, 0x72, 0xFC, 0xDF, 0x65}) + "<eor>\r\n"),
            std::string::npos);
  // Windows-1252 has no "Ж", which becomes "?", while "ő" falls back to a plain "o". Both stay one
  // byte, so the length is 7.
  EXPECT_NE(in_1252.find("<comment:7>? Erdos<eor>\r\n"), std::string::npos);
  EXPECT_EQ(in_1252.substr(0, 6), "WSJT-X");

  const std::string in_utf8 = AdifOf(table, Utf8());
  EXPECT_EQ(in_utf8.substr(0, 9), "\xEF\xBB\xBFWSJT-X");
  // "ü" and "ß" take two bytes each here, seven bytes in all, yet the length stays 5: in UTF-8 it
  // counts UTF-16 units.
  EXPECT_NE(in_utf8.find("<comment:5>" + Bytes({0x47, 0x72, 0xC3, 0xBC, 0xC3, 0x9F, 0x65})),
            std::string::npos);
  EXPECT_NE(in_utf8.find("<comment:7>Ж Erdős<eor>"), std::string::npos);
}

TEST(AdifWriter, ASingleByteCodePageLengthCountsTheBytesWrittenWhateverTheirDigits) {
  // A character beyond the Basic Multilingual Plane is two units and one "?": ten units can
  // give nine bytes, a length of one digit fewer.
  const struct {
    Text comment;
    std::string field;
  } cases[] = {
      {u"12345678\U0001F600", "<comment:9>12345678?<eor>"},
      {u"123456789\U0001F600", "<comment:10>123456789?<eor>"},
      {u"1234567\U0001F600", "<comment:8>1234567?<eor>"},
      {u"123456789", "<comment:9>123456789<eor>"},
  };
  // The first case has 8 + 2 = 10 units but 9 bytes, so its length loses a digit. The second goes
  // from 11 to 10 and the third from 9 to 8, where the digit count stays. The last has no such
  // character, and units and bytes agree.
  for (const auto& c : cases) {
    const QsoTable table = test::TableOfRows({With(kTypicalRow, kComment, c.comment)});
    EXPECT_NE(AdifOf(table, Windows1252()).find(c.field), std::string::npos) << c.field;
  }
}

}  // namespace
}  // namespace tavrin
