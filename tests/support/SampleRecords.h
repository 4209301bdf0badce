#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "read/LogLayout.h"
#include "text/Text.h"

namespace tavrin::test {

// The cells of a QSO from DATE_ON on: NAME's layout, or longer where a case adds a field.
using Row = std::vector<Text>;

// Two QSOs and the record lines they give, without their line breaks.
inline const Row kTypicalRow = {
    u"2020-08-09", u"10:15:30", u"2020-08-09", u"10:16:45", u"N0CALL", u"FN42", u"14.074000",
    u"FT8",        u"-08",      u"-12",        u"50",       u"",       u""};
inline const Row kFt4Row = {u"2020-08-09", u"10:20",    u"2020-08-09", u"10:21", u"N0CALL",
                            u"",           u"7.047500", u"FT4",        u"+02",   u"-05",
                            u"",           u"tnx",      u"Anna"};

inline const Text kTypicalLine =
    u"<call:6>N0CALL<gridsquare:4>FN42<mode:3>FT8<rst_sent:3>-08<rst_rcvd:3>-12"
    u"<qso_date:8>20200809<time_on:6>101530<qso_date_off:8>20200809<time_off:6>101645"
    u"<band:3>20m<freq:9>14.074000<tx_pwr:2>50<eor>";
inline const Text kFt4Line =
    u"<call:6>N0CALL<gridsquare:0><submode:3>FT4<mode:4>MFSK<rst_sent:3>+02<rst_rcvd:3>-05"
    u"<qso_date:8>20200809<time_on:4>1020<qso_date_off:8>20200809<time_off:4>1021"
    u"<band:3>40m<freq:8>7.047500<comment:3>tnx<name:4>Anna<eor>";

// The header of every file not in UTF-8.
inline const std::string kAdifHeader = "WSJT-X ADIF Export\r\n<eoh>\r\n";

// `row` with column `col` set to `value`, the row grown to reach it.
inline Row With(Row row, std::size_t col, Text value) {
  if (row.size() <= col) row.resize(col + 1);
  row[col] = std::move(value);
  return row;
}

// The FT4 QSO as a satellite QSO of WSJT-X 3.0.
inline Row SatelliteRow() {
  return With(With(With(With(kFt4Row, kPropMode, u"SAT"), kSatellite, u"AO-91"), kSatMode, u"U/V"),
              kFreqRx, u"145.960000");
}

}  // namespace tavrin::test
