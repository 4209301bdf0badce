// Reads written ADIF back with a small independent reader: the lengths must let a reader
// find every value again, whatever the value holds.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "read/QsoTable.h"
#include "support/AdiReader.h"
#include "support/Adif.h"
#include "support/Encode.h"
#include "text/CodePage.h"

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
      expected["band_rx"] = u"3cm";
    }
    Record read = records[r];
    EXPECT_FALSE(read["band"].empty()) << r;
    read.erase("band");
    EXPECT_EQ(read, expected) << r;
  }
}

// The bytes as code units, one a byte: how a reader of a code page other than UTF-8 counts.
Text OneUnitAByte(std::string_view bytes) {
  Text units;
  for (const char byte : bytes) units.push_back(static_cast<unsigned char>(byte));
  return units;
}

// Characters from every plane, characters a code page writes as "?" or as a nearer one, and
// values long enough to be written a part at a time: in every code page each length counts
// what is written, UTF-16 code units in UTF-8 and bytes in any other, so a strict reader of
// that code page reads every record field by field.
TEST(AdifRoundTrip, AStrictReaderReadsEveryRecordOfEveryCodePage) {
  const Text planes =
      u"A\u00E9\u0416\u0151\u4E2D\uFFFD\U0001D538\U0001F600\U00020000\U00030000\U000E0041"
      u"\U000F0000\U0010FFFD";
  Text long_value(4095, u'x');  // a pair across the part the writer takes at a time
  long_value += u"\U0001F600" + Text(5000, u'y') + planes;
  const std::vector<Text> values = {u"\U0001D538", planes, u"\xD800 lone \xDC00", long_value,
                                    u"Erd\u0151s \u01C4"};
  std::vector<std::vector<Text>> rows;
  for (const Text& value : values) {
    rows.push_back({u"2020-08-09", u"10:15:30", u"2020-08-09", u"10:16:45", value, u"FN42",
                    u"14.074000", u"FT8", value, u"-12", value, value, value});
  }
  const QsoTable table = test::TableOfRows(rows);
  for (const char* name : {"utf-8", "windows-1252", "ISO-8859-1", "US-ASCII", "windows-1251",
                           "shift_jis", "gb18030", "big5", "EUC-JP"}) {
    SCOPED_TRACE(name);
    const CodePage page(name);
    std::string bytes = test::AdifOf(table, page);
    if (page.IsUtf8()) bytes.erase(0, kUtf8Mark.size());
    const Text text = page.IsUtf8() ? page.Decode(bytes) : OneUnitAByte(bytes);
    std::size_t start = text.find(u"<eoh>\r\n") + 7;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      SCOPED_TRACE(r);
      const std::size_t end = text.find(u"\r\n", start);
      ASSERT_NE(end, Text::npos);
      const auto fields = test::ReadAdiRecordLine(TextView(text).substr(start, end - start));
      ASSERT_TRUE(fields.has_value());
      const Record record(fields->begin(), fields->end());
      // Each value is the cell as the code page writes it.
      const std::string written = test::Encode(page, values[r]);
      for (const char* tag : {"call", "rst_sent", "tx_pwr", "comment", "name"}) {
        EXPECT_TRUE(record.at(tag) ==
                    (page.IsUtf8() ? page.Decode(written) : OneUnitAByte(written)))
            << tag;
      }
      start = end + 2;
    }
    EXPECT_EQ(start, text.size());
  }
}

// What the lengths say where a character beyond the Basic Multilingual Plane is one "?".
TEST(AdifRoundTrip, ACharacterThatBecomesOneQuestionMarkCountsOne) {
  const QsoTable table =
      test::TableOfRows({{u"2020-08-09", u"10:15:30", u"2020-08-09", u"10:16:45", u"N0CALL", u"",
                          u"", u"FT8", u"", u"", u"", u"\U0001D538 tnx", u"\U0001F600"}});
  EXPECT_TRUE(test::AdifOf(table, CodePage("windows-1252"))
                  .ends_with("<comment:5>? tnx<name:1>?<eor>\r\n"));
  EXPECT_TRUE(
      test::AdifOf(table, CodePage("US-ASCII")).ends_with("<comment:5>? tnx<name:1>?<eor>\r\n"));
  // UTF-8 counts UTF-16 code units, as WSJT-X does.
  EXPECT_TRUE(test::AdifOf(table, CodePage("utf-8"))
                  .ends_with("<comment:6>\xF0\x9D\x94\xB8 tnx<name:2>\xF0\x9F\x98\x80<eor>\r\n"));
}

}  // namespace
}  // namespace tavrin
