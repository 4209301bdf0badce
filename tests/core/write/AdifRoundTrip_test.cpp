// Reads written ADIF back with a small independent reader: the lengths must let a reader
// find every value again, whatever the value holds.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "read/QsoTable.h"
#include "support/AdiReader.h"
#include "support/Adif.h"
#include "text/CodePage.h"
#include "write/AdifComposer.h"

namespace tavrin {
namespace {

using Record = test::AdiRecord;

TEST(AdifRoundTrip, AReaderFindsEveryValueAgain) {
  const std::vector<std::vector<Text>> rows = {
      {u"2020-08-09", u"10:15:30", u"2020-08-09", u"10:16:45", u"N0CALL", u"FN42", u"14.074000",
       u"FT8", u"-08", u"-12", u"50", u"a<b>c:d", u"<eor>"},
      {u"2021-01-03", u"12:02", u"2021-01-03", u"12:03", u"DU7/PA0HIP", u"", u"7.049100", u"FT4",
       u"<call:3>", u":", u"100% EFLW ", u"FT8  Sent: -10  Rcvd: -12", u"Žofia \U0001F600", u"SAT",
       u"QO-100", u"", u"10489.540000"},
      {u"2022-05-06", u"09:09:00", u"2022-05-06", u"09:14:14", u">", u"<", u"2400.040000", u"Q65",
       u"", u"", u"", u"", u""},
  };
  const QsoTable table = test::TableOfRows(rows);
  const CodePage utf8("utf-8");
  const std::string bytes = test::AdifOf(table, utf8);
  ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  const std::vector<Record> records =
      test::ReadAdi(utf8.Decode(bytes.substr(3))).value_or(std::vector<Record>{});
  ASSERT_EQ(records.size(), rows.size());

  const char* const tags[] = {"qso_date",   "time_on", "qso_date_off", "time_off", "call",
                              "gridsquare", "freq",    "mode",         "rst_sent", "rst_rcvd",
                              "tx_pwr",     "comment", "name"};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    Record expected;
    for (std::size_t c = 0; c < 13; ++c) {
      if (!rows[r][c].empty() || c < 10) expected[tags[c]] = rows[r][c];
    }
    // The converted values.
    expected["qso_date"] = Text(rows[r][0]).erase(7, 1).erase(4, 1);
    expected["qso_date_off"] = Text(rows[r][2]).erase(7, 1).erase(4, 1);
    for (const char* tag : {"time_on", "time_off"}) {
      std::erase(expected[tag], u':');
    }
    if (rows[r][7] != u"FT8") {
      expected["mode"] = u"MFSK";
      expected["submode"] = rows[r][7];
    }
    if (rows[r].size() > 13) {
      expected["prop_mode"] = rows[r][13];
      expected["sat_name"] = rows[r][14];
      expected["freq_rx"] = rows[r][16];
    }
    Record read = records[r];
    EXPECT_FALSE(read["band"].empty()) << r;
    read.erase("band");
    EXPECT_EQ(read, expected) << r;
  }
}

}  // namespace
}  // namespace tavrin
