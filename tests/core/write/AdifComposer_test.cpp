/*
 * Turns rows of QSO cells into ADIF and compares the result with exact text. Helpers build a table
 * from the rows; a test then looks either at one record as UTF-16 text or at the whole file as
 * encoded bytes. Tests that drive the composer themselves give it a sink, add any rows in order
 * and call Finish() before reading the bytes. The sample rows and their expected lines are shared,
 * and variants replace single cells, so a change to a sample reaches many tests.
 */
#include "write/AdifComposer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Error.h"
#include "read/QsoTable.h"
#include "support/Adif.h"
#include "support/CaseName.h"
#include "text/CodePage.h"

namespace tavrin {
namespace {

const LocaleSettings kLocale{};  // decimal ".", time ":", "am", "pm"

// Built on the first call and kept until the program ends, so the pointers taken in the header
// test stay valid.
const CodePage& Windows1252() {
  static const CodePage code_page("windows-1252");
  return code_page;
}

const CodePage& Utf8() {
  static const CodePage code_page("utf-8");
  return code_page;
}

// DATE_ON to NAME, and the fields of newer logs when given.
using Row = std::vector<Text>;

// Cells go by position: 4 is the call, 6 the frequency, 10 the power, 11 the comment and 12 the
// name. The cases below replace cells by these numbers, so the order must stay.
const Row kTypicalRow = {
    u"2020-08-09", u"10:15:30", u"2020-08-09", u"10:16:45", u"N0CALL", u"FN42", u"14.074000",
    u"FT8",        u"-08",      u"-12",        u"50",       u"",       u""};
const Row kFt4Row = {u"2020-08-09", u"10:20",    u"2020-08-09", u"10:21", u"N0CALL",
                     u"",           u"7.047500", u"FT4",        u"+02",   u"-05",
                     u"",           u"tnx",      u"Anna"};

// No cell holds the band: 20m comes from the frequency 14.074000. The empty comment and name cells
// leave no field at all.
const Text kTypicalLine =
    u"<call:6>N0CALL<gridsquare:4>FN42<mode:3>FT8<rst_sent:3>-08<rst_rcvd:3>-12"
    u"<qso_date:8>20200809<time_on:6>101530<qso_date_off:8>20200809<time_off:6>101645"
    u"<band:3>20m<freq:9>14.074000<tx_pwr:2>50<eor>";
// The empty grid still gives a field of length 0, whereas the empty power gives none. 10:20
// becomes the four digits 1020, with no seconds made up.
const Text kFt4Line =
    u"<call:6>N0CALL<gridsquare:0><submode:3>FT4<mode:4>MFSK<rst_sent:3>+02<rst_rcvd:3>-05"
    u"<qso_date:8>20200809<time_on:4>1020<qso_date_off:8>20200809<time_off:4>1021"
    u"<band:3>40m<freq:8>7.047500<comment:3>tnx<name:4>Anna<eor>";

// Works on a copy, so the shared samples stay unchanged and calls can be nested. A column past the
// end first grows the row: column 14 on a row of 13 makes 15 cells, with cell 13 left empty.
Row With(Row row, int col, Text value) {
  if (row.size() <= static_cast<std::size_t>(col)) row.resize(static_cast<std::size_t>(col) + 1);
  row[static_cast<std::size_t>(col)] = std::move(value);
  return row;
}

// Takes ints because a braced value such as 0xFC would not narrow to a signed char.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes.push_back(static_cast<char>(value));
  return bytes;
}

using test::AdifOf;
using test::RecordOf;

const std::string kHeader = "WSJT-X ADIF Export\r\n<eoh>\r\n";

// The header has 27 bytes and the records 197 and 217, each with two more for CR LF: 27 + 199 +
// 219 = 445.
TEST(AdifComposer, TheTwoExampleRowsGiveTheirLinesAndA445ByteFile) {
  const QsoTable table = test::TableOfRows({kTypicalRow, kFt4Row});
  EXPECT_EQ(RecordOf(table, 1), kTypicalLine);
  EXPECT_EQ(RecordOf(table, 2), kFt4Line);
  const std::string bytes = AdifOf(table, Windows1252());
  EXPECT_EQ(bytes, kHeader + Utf16ToUtf8(kTypicalLine) + "\r\n" + Utf16ToUtf8(kFt4Line) + "\r\n");
  EXPECT_EQ(bytes.size(), 445u);
}

TEST(AdifComposer, TheHeaderAloneIsThe27ByteFile) {
  const std::string expected =
      Bytes({0x57, 0x53, 0x4A, 0x54, 0x2D, 0x58, 0x20, 0x41, 0x44, 0x49, 0x46, 0x20, 0x45, 0x78,
             0x70, 0x6F, 0x72, 0x74, 0x0D, 0x0A, 0x3C, 0x65, 0x6F, 0x68, 0x3E, 0x0D, 0x0A});
  for (const CodePage* code_page : {&Windows1252(), &Utf8()}) {
    test::StringSink sink;
    // Finish() must write the header even though no record was added; in UTF-8 a byte order mark
    // comes first, making 30 bytes.
    AdifComposer(kLocale, *code_page, sink).Finish();
    EXPECT_EQ(sink.bytes(), (code_page->IsUtf8() ? "\xEF\xBB\xBF" : "") + expected);
  }
}

struct FieldCase {
  const char* what;
  Row row;
  Text expected;  // a part of the record line, or the line's end when it starts with "…"
};

// GoogleTest finds this by argument-dependent lookup, so a failing parameter is shown by its label
// and not as raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.what; }

class RecordFieldTest : public testing::TestWithParam<FieldCase> {};

TEST_P(RecordFieldTest, ComposesTheFields) {
  const FieldCase& c = GetParam();
  const Text line = RecordOf(test::TableOfRows({c.row}), 1);
  // The ellipsis is one UTF-16 unit, so dropping one leaves just the expected ending.
  if (c.expected.starts_with(u"…")) {
    EXPECT_TRUE(line.ends_with(c.expected.substr(1))) << c.what << ": " << Utf16ToUtf8(line);
  } else {
    EXPECT_NE(line.find(c.expected), Text::npos) << c.what << ": " << Utf16ToUtf8(line);
  }
}

// Cells 13 to 16 are propagation mode, satellite name, satellite mode and receive frequency. Cell
// 13 decides for those after it: a known mode or an empty cell lets them through, but text that is
// no known mode drops them and itself. A blank is not empty, so a power of one blank is written
// with length 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordFieldTest,
    testing::Values(
        FieldCase{"no band", With(kTypicalRow, 6, u"1.000000"),
                  u"<time_off:6>101645<band:0><freq:8>1.000000<tx_pwr:2>"},
        FieldCase{"empty freq", With(kTypicalRow, 6, u""), u"<band:0><freq:0><tx_pwr:2>50<eor>"},
        FieldCase{"blank power", With(kTypicalRow, 10, u" "),
                  u"…<freq:9>14.074000<tx_pwr:1> <eor>"},
        FieldCase{"no power, comment, name", With(kTypicalRow, 10, u""),
                  u"…<freq:9>14.074000<eor>"},
        FieldCase{"unescaped", With(kTypicalRow, 11, u"a<b>c:d"), u"…<comment:7>a<b>c:d<eor>"},
        FieldCase{"name", With(kTypicalRow, 12, u"Ann-Marie"),
                  u"…<tx_pwr:2>50<name:9>Ann-Marie<eor>"},
        FieldCase{"untrimmed", With(kTypicalRow, 4, u" N0CALL "),
                  u"<call:8> N0CALL <gridsquare:4>"},
        FieldCase{"UTF-16 units", With(kTypicalRow, 11, u"Grüße \U0001F600"),
                  u"<comment:8>Grüße \U0001F600<eor>"},
        FieldCase{"satellite", With(With(kTypicalRow, 13, u"SAT"), 14, u"QO-100"),
                  u"…<tx_pwr:2>50<prop_mode:3>SAT<sat_name:6>QO-100<eor>"},
        FieldCase{"all newer fields",
                  With(With(With(With(kFt4Row, 13, u"SAT"), 14, u"AO-91"), 15, u"U/V"), 16,
                       u"145.960000"),
                  u"…<name:4>Anna<prop_mode:3>SAT<sat_name:5>AO-91<sat_mode:3>U/V"
                  u"<freq_rx:10>145.960000<eor>"},
        FieldCase{"propagation mode ignores case", With(kTypicalRow, 13, u"eme"),
                  u"…<tx_pwr:2>50<prop_mode:3>eme<eor>"},
        FieldCase{"no propagation mode", With(With(kTypicalRow, 14, u"QO-100"), 16, u"10489.5"),
                  u"…<tx_pwr:2>50<sat_name:6>QO-100<freq_rx:7>10489.5<eor>"},
        FieldCase{"shifted by a comma", With(With(kTypicalRow, 13, u" Rcvd: -11"), 14, u"x"),
                  u"…<freq:9>14.074000<tx_pwr:2>50<eor>"},
        FieldCase{"unknown propagation mode", With(With(kTypicalRow, 13, u"SATX"), 14, u"x"),
                  u"…<tx_pwr:2>50<eor>"},
        FieldCase{"beyond the read columns", With(kTypicalRow, 17, u"x"), u"…<tx_pwr:2>50<eor>"}),
    test::NamedBy<&FieldCase::what>{});

// The operator's station goes on every record after the QSO's own fields, the satellite's
// included, each value only when given, its length counted in UTF-16 code units.
TEST(AdifComposer, TheStationFollowsTheRecordsOwnFields) {
  const Row satellite =
      With(With(With(With(kFt4Row, 13, u"SAT"), 14, u"AO-91"), 15, u"U/V"), 16, u"145.960000");
  const QsoTable table = test::TableOfRows({kTypicalRow, satellite});
  const struct {
    StationFields station;
    Text fields;  // what comes between the QSO's own fields and <eor>
  } cases[] = {
      {{u"DF7CB", u"JO31hi"}, u"<station_callsign:5>DF7CB<my_gridsquare:6>JO31hi"},
      {{u"VE7/DF7CB", u""}, u"<station_callsign:9>VE7/DF7CB"},
      {{u"", u"JO31"}, u"<my_gridsquare:4>JO31"},
      {{u"Ö\U0001F600", u"EN24WS05"}, u"<station_callsign:3>Ö\U0001F600<my_gridsquare:8>EN24WS05"},
      {{}, u""},
  };
  const Text end = u"<eor>";
  for (const auto& c : cases) {
    for (int row = 1; row <= 2; ++row) {
      const Text own = RecordOf(table, row);
      // Makes sure the line ends in the tag that is cut off below to build the expected text.
      ASSERT_TRUE(own.ends_with(u"<freq:9>14.074000<tx_pwr:2>50<eor>") ||
                  own.ends_with(u"<freq_rx:10>145.960000<eor>"));
      EXPECT_EQ(RecordOf(table, row, kLocale, c.station),
                own.substr(0, own.size() - end.size()) + c.fields + end)
          << Utf16ToUtf8(c.fields);
    }
  }
  // The whole file, through the one export.
  const Text station = u"<station_callsign:5>DF7CB<my_gridsquare:6>JO31hi<eor>\r\n";
  // Each expected line loses its end tag first, because the station text brings its own together
  // with the line end.
  EXPECT_EQ(
      AdifOf(test::TableOfRows({kTypicalRow, kFt4Row}), Windows1252(), kLocale,
             {u"DF7CB", u"JO31hi"}),
      kHeader + Utf16ToUtf8(kTypicalLine.substr(0, kTypicalLine.size() - end.size()) + station +
                            kFt4Line.substr(0, kFt4Line.size() - end.size()) + station));
}

// WSJT-X's own layout: a blank after every value, empty ones included, so that a logbook that
// reads a value up to the next blank finds every field; the fields and their order stay.
TEST(AdifComposer, TheWsjtxLayoutPutsABlankAfterEveryValue) {
  const Row satellite =
      With(With(With(With(kFt4Row, 13, u"SAT"), 14, u"AO-91"), 15, u"U/V"), 16, u"145.960000");
  // The blank lies outside the stated length: the call still counts 6, and an empty grid gives
  // length 0 and then the blank. The empty station grid gives neither field nor blank.
  EXPECT_EQ(AdifOf(test::TableOfRows({kTypicalRow, satellite}), Windows1252(), kLocale,
                   {u"DF7CB", u""}, RecordLayout::kWsjtx),
            kHeader +
                "<call:6>N0CALL <gridsquare:4>FN42 <mode:3>FT8 <rst_sent:3>-08 <rst_rcvd:3>-12 "
                "<qso_date:8>20200809 <time_on:6>101530 <qso_date_off:8>20200809 "
                "<time_off:6>101645 <band:3>20m <freq:9>14.074000 <tx_pwr:2>50 "
                "<station_callsign:5>DF7CB <eor>\r\n"
                "<call:6>N0CALL <gridsquare:0> <submode:3>FT4 <mode:4>MFSK <rst_sent:3>+02 "
                "<rst_rcvd:3>-05 <qso_date:8>20200809 <time_on:4>1020 <qso_date_off:8>20200809 "
                "<time_off:4>1021 <band:3>40m <freq:8>7.047500 <comment:3>tnx <name:4>Anna "
                "<prop_mode:3>SAT <sat_name:5>AO-91 <sat_mode:3>U/V <freq_rx:10>145.960000 "
                "<station_callsign:5>DF7CB <eor>\r\n");
}

// Duplicates are kept and nothing is sorted: the 10:20 row comes first because it was given first.
TEST(AdifComposer, IdenticalRowsGiveIdenticalLinesInRowOrder) {
  const QsoTable table = test::TableOfRows({kFt4Row, kTypicalRow, kTypicalRow});
  EXPECT_EQ(AdifOf(table, Utf8()),
            "\xEF\xBB\xBF" + kHeader +
                Utf16ToUtf8(kFt4Line + u"\r\n" + kTypicalLine + u"\r\n" + kTypicalLine + u"\r\n"));
}

TEST(AdifComposer, EncodesInTheCodePageWithLengthsOfTheUtf16Text) {
  const QsoTable table =
      test::TableOfRows({With(kTypicalRow, 11, u"Grüße"), With(kTypicalRow, 11, u"Ж Erdős")});
  // Windows-1252 has no Ж, which becomes a question mark, and no ő, which becomes a plain o. Each
  // replacement is one byte, so the value still takes 7.
  const std::string in_1252 = AdifOf(table, Windows1252());
  EXPECT_NE(in_1252.find("<comment:5>" + Bytes({0x47, 0x72, 0xFC, 0xDF, 0x65}) + "<eor>\r\n"),
            std::string::npos);
  EXPECT_NE(in_1252.find("<comment:7>? Erdos<eor>\r\n"), std::string::npos);
  EXPECT_EQ(in_1252.substr(0, 6), "WSJT-X");

  const std::string in_utf8 = AdifOf(table, Utf8());
  EXPECT_EQ(in_utf8.substr(0, 9), "\xEF\xBB\xBFWSJT-X");
  // The length stays 5, the UTF-16 units, although the value takes 7 bytes in UTF-8.
  EXPECT_NE(in_utf8.find("<comment:5>" + Bytes({0x47, 0x72, 0xC3, 0xBC, 0xC3, 0x9F, 0x65})),
            std::string::npos);
  EXPECT_NE(in_utf8.find("<comment:7>Ж Erdős<eor>"), std::string::npos);
}

// Conversions run before anything is written, so a record that fails adds nothing.
TEST(AdifComposer, AFailingRecordAddsNothing) {
  const QsoTable table = test::TableOfRows({kTypicalRow, With(kFt4Row, 3, u"10:60")});
  test::StringSink sink;
  AdifComposer composer(kLocale, Windows1252(), sink);
  composer.Add(test::CellsOf(table, 1), 1);
  try {
    // The second argument is the row number that the error must carry. It is caught by hand
    // because both message and row are examined.
    composer.Add(test::CellsOf(table, 2), 2);
    ADD_FAILURE() << "no error";
  } catch (const ConversionError& error) {
    EXPECT_STREQ(error.what(), "'10:60' is not a valid time");
    EXPECT_EQ(error.row(), 2);
  }
  // The composer must stay usable after the failure: the header and the first record come out
  // whole, with no part of the second.
  composer.Finish();
  EXPECT_EQ(sink.bytes(), kHeader + Utf16ToUtf8(kTypicalLine) + "\r\n");
}

}  // namespace
}  // namespace tavrin
