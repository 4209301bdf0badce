/*
 * Converts rows of a log into ADIF fields and compares them as text and as lists. The
 * parameterised cases and the station test go through RecordOf, which gives the finished record
 * line of one row; the later tests call QsoToAdif directly, to see what one converter gives for
 * several QSOs in turn. Rows are counted from 1 in both ways. The tests take typical, FT4 and
 * satellite rows and change single columns with With.
 */
#include "convert/QsoToAdif.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "Error.h"
#include "read/QsoTable.h"
#include "support/Adif.h"
#include "support/CaseName.h"
#include "support/MessageOf.h"
#include "support/Messages.h"
#include "support/SampleRecords.h"
#include "text/CodePage.h"

namespace tavrin {
namespace {

using test::kFt4Line;
using test::kFt4Row;
using test::kTypicalLine;
using test::kTypicalRow;
using test::RecordOf;
using test::Row;
using test::With;

const LocaleSettings kLocale{};  // decimal ".", time ":", "am", "pm"

// One row and what its record line must hold. Without the mark the text may stand anywhere in the
// line; with it the line must end there, which also proves that no further field follows.
struct FieldCase {
  const char* what;
  Row row;
  Text expected;  // a part of the record line, or the line's end when it starts with "…"
};

// GoogleTest finds this by the type's namespace and prints the case by its words instead of its
// bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.what; }

class RecordFieldTest : public testing::TestWithParam<FieldCase> {};

TEST_P(RecordFieldTest, ComposesTheFields) {
  const FieldCase& c = GetParam();
  const Text line = RecordOf(test::TableOfRows({c.row}), 1);
  // The mark is a single UTF-16 unit, so cutting one unit leaves just the text to compare.
  if (c.expected.starts_with(u"…")) {
    EXPECT_TRUE(line.ends_with(c.expected.substr(1))) << c.what << ": " << Utf16ToUtf8(line);
  } else {
    EXPECT_NE(line.find(c.expected), Text::npos) << c.what << ": " << Utf16ToUtf8(line);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordFieldTest,
    testing::Values(FieldCase{"no band", With(kTypicalRow, kFreq, u"1.000000"),
                              u"<time_off:6>101645<band:0><freq:8>1.000000<tx_pwr:2>"},
                    FieldCase{"empty freq", With(kTypicalRow, kFreq, u""),
                              u"<band:0><freq:0><tx_pwr:2>50<eor>"},
                    FieldCase{"blank power", With(kTypicalRow, kTxPwr, u" "),
                              u"…<freq:9>14.074000<tx_pwr:1> <eor>"},
                    FieldCase{"no power, comment, name", With(kTypicalRow, kTxPwr, u""),
                              u"…<freq:9>14.074000<eor>"},
                    FieldCase{"unescaped", With(kTypicalRow, kComment, u"a<b>c:d"),
                              u"…<comment:7>a<b>c:d<eor>"},
                    FieldCase{"name", With(kTypicalRow, kName, u"Ann-Marie"),
                              u"…<tx_pwr:2>50<name:9>Ann-Marie<eor>"},
                    FieldCase{"untrimmed", With(kTypicalRow, kCallsign, u" N0CALL "),
                              u"<call:8> N0CALL <gridsquare:4>"},
                    FieldCase{"UTF-16 units", With(kTypicalRow, kComment, u"Grüße \U0001F600"),
                              u"<comment:8>Grüße \U0001F600<eor>"},
                    FieldCase{"satellite",
                              With(With(kTypicalRow, kPropMode, u"SAT"), kSatellite, u"QO-100"),
                              u"…<tx_pwr:2>50<prop_mode:3>SAT<sat_name:6>QO-100<eor>"},
                    FieldCase{"all newer fields", test::SatelliteRow(),
                              u"…<name:4>Anna<prop_mode:3>SAT<sat_name:5>AO-91<sat_mode:3>U/V"
                              u"<freq_rx:10>145.960000<band_rx:2>2m<eor>"},
                    FieldCase{"propagation mode ignores case", With(kTypicalRow, kPropMode, u"eme"),
                              u"…<tx_pwr:2>50<prop_mode:3>eme<eor>"},
                    FieldCase{"no propagation mode",
                              With(With(kTypicalRow, kSatellite, u"QO-100"), kFreqRx, u"10489.5"),
                              u"…<tx_pwr:2>50<sat_name:6>QO-100<freq_rx:7>10489.5<eor>"},
                    FieldCase{"a satellite's receiving band",
                              With(With(With(kTypicalRow, kFreq, u"2400.040"), kPropMode, u"sat"),
                                   kFreqRx, u"10489.540"),
                              u"…<band:4>13cm<freq:8>2400.040<tx_pwr:2>50<prop_mode:3>sat"
                              u"<freq_rx:9>10489.540<band_rx:3>3cm<eor>"},
                    FieldCase{"no receiving band where the receive frequency lies in none",
                              With(With(kTypicalRow, kPropMode, u"SAT"), kFreqRx, u"1"),
                              u"…<prop_mode:3>SAT<freq_rx:1>1<eor>"},
                    FieldCase{"a power with a unit, in watts", With(kTypicalRow, kTxPwr, u"1.5kW"),
                              u"…<freq:9>14.074000<tx_pwr:4>1500<eor>"},
                    FieldCase{"shifted by a comma",
                              With(With(kTypicalRow, kPropMode, u" Rcvd: -11"), kSatellite, u"x"),
                              u"…<freq:9>14.074000<tx_pwr:2>50<eor>"},
                    FieldCase{"unknown propagation mode",
                              With(With(kTypicalRow, kPropMode, u"SATX"), kSatellite, u"x"),
                              u"…<tx_pwr:2>50<eor>"},
                    FieldCase{"beyond the read columns", With(kTypicalRow, kSatelliteFields, u"x"),
                              u"…<tx_pwr:2>50<eor>"}),
    test::NamedBy<&FieldCase::what>{});

// The operator's station goes on every record after the QSO's own fields, the satellite's
// included, each value only when given, its length counted in UTF-16 code units.
TEST(QsoToAdif, TheStationFollowsTheRecordsOwnFields) {
  // The two rows end in different fields, the power and the receiving band, so the station is
  // tried after both.
  const QsoTable table = test::TableOfRows({kTypicalRow, test::SatelliteRow()});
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
      // The record without a station, from which the expected one is built: its closing <eor> is
      // cut off, the station's fields are added and <eor> is put back. The case with no station
      // thus expects the very same line.
      const Text own = RecordOf(table, row);
      // Holds the rows to the two endings this test is meant for. Were both to end alike after a
      // change to the samples, the comparison below would still pass but show less.
      ASSERT_TRUE(own.ends_with(u"<freq:9>14.074000<tx_pwr:2>50<eor>") ||
                  own.ends_with(u"<freq_rx:10>145.960000<band_rx:2>2m<eor>"));
      EXPECT_EQ(RecordOf(table, row, kLocale, c.station),
                own.substr(0, own.size() - end.size()) + c.fields + end)
          << Utf16ToUtf8(c.fields);
    }
  }
  // The whole file, through the one export.
  const Text station = u"<station_callsign:5>DF7CB<my_gridsquare:6>JO31hi<eor>\r\n";
  // Both records must carry the station, not just the first, and each must end with <eor> and a
  // line break.
  EXPECT_EQ(test::AdifOf(test::TableOfRows({kTypicalRow, kFt4Row}), CodePage("windows-1252"),
                         kLocale, {u"DF7CB", u"JO31hi"}),
            test::kAdifHeader +
                Utf16ToUtf8(kTypicalLine.substr(0, kTypicalLine.size() - end.size()) + station +
                            kFt4Line.substr(0, kFt4Line.size() - end.size()) + station));
}

// Keeps the order of the fields, so comparing the lists also checks where each field stands.
std::vector<std::string_view> TagsOf(const std::vector<AdifField>& fields) {
  std::vector<std::string_view> tags;
  for (const AdifField& field : fields) tags.push_back(field.tag);
  return tags;
}

// One converter serves a whole log: each QSO's fields are its own, nothing of the QSO before
// stays (the FT4 QSO's submode, the satellite), and the cells are not copied.
TEST(QsoToAdif, EachQsoOfAReusedConverterHasItsOwnFields) {
  // The satellite row comes first because it has fields the typical row lacks: submode, comment,
  // name and the satellite's own. Any of them left over would show in the second list. The typical
  // row in turn has a power, which the first does not.
  const QsoTable table = test::TableOfRows({test::SatelliteRow(), kTypicalRow});
  QsoToAdif convert(kLocale, {u"DF7CB", u""});
  const QsoCells satellite = test::CellsOf(table, 1);
  EXPECT_EQ(TagsOf(convert.Fields(satellite)),
            (std::vector<std::string_view>{
                "call",     "gridsquare", "submode", "mode",         "rst_sent",
                "rst_rcvd", "qso_date",   "time_on", "qso_date_off", "time_off",
                "band",     "freq",       "comment", "name",         "prop_mode",
                "sat_name", "sat_mode",   "freq_rx", "band_rx",      "station_callsign"}));
  const QsoCells typical = test::CellsOf(table, 2);
  const std::vector<AdifField>& fields = convert.Fields(typical);
  EXPECT_EQ(TagsOf(fields),
            (std::vector<std::string_view>{"call", "gridsquare", "mode", "rst_sent", "rst_rcvd",
                                           "qso_date", "time_on", "qso_date_off", "time_off",
                                           "band", "freq", "tx_pwr", "station_callsign"}));
  // The same address, not just equal text, shows that the value is a view of the cell. Whoever
  // uses the fields must therefore keep the cells' text alive.
  EXPECT_EQ(fields[0].value.data(), typical[kCallsign].data());
  // Mode, date, start, end and band. They are read after the whole record is composed, so a
  // converted value overwritten by a later one, such as the start time by the end time, would be
  // found here.
  const std::vector<TextView> values = {fields[2].value, fields[5].value, fields[6].value,
                                        fields[8].value, fields[9].value};
  EXPECT_EQ(values, (std::vector<TextView>{u"FT8", u"20200809", u"101530", u"101645", u"20m"}));
}

// A value that does not convert throws its own message; the converter goes on with the next QSO.
TEST(QsoToAdif, AValueThatFailsThrowsItsMessage) {
  // Minute 60 does not exist, so the first row fails at its end time, after earlier fields have
  // been composed. The second row is the same QSO with its end time intact.
  const QsoTable table = test::TableOfRows({With(kFt4Row, kTimeOff, u"10:60"), kFt4Row});
  QsoToAdif convert(kLocale);
  EXPECT_EQ(test::MessageOf<ValueError>([&] { convert.Fields(test::CellsOf(table, 1)); }),
            test::NotATime("10:60"));
  // Field 9 is the end time here because FT4 adds a submode before the mode; in the typical QSO
  // above the same index is the band. A time without seconds keeps its four digits. The value also
  // shows that the fields composed before the failure are gone, as they would have moved this
  // index.
  EXPECT_EQ(convert.Fields(test::CellsOf(table, 2))[9].value, u"1021");
}

}  // namespace
}  // namespace tavrin
