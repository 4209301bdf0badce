#pragma once

#include <array>
#include <cstddef>

#include "text/Text.h"

namespace tavrin {

// A QSO line of wsjtx.log: WSJT-X joins these fields with commas, in this order. Versions
// before 2.3 write DATE_ON to NAME; 2.3 adds PROP_MODE; 3.0 adds the satellite and the
// receive frequency.
enum LogColumn : std::size_t {
  kDateOn,
  kTimeOn,
  kDateOff,
  kTimeOff,
  kCallsign,
  kQthLoc,
  kFreq,
  kMode,
  kRstSent,
  kRstRcvd,
  kTxPwr,
  kComment,
  kName,
  kPropMode,
  kSatellite,
  kSatMode,
  kFreqRx,
};

// The number of fields in each of WSJT-X's layouts.
inline constexpr std::size_t kClassicFields = kName + 1;
inline constexpr std::size_t kPropModeFields = kPropMode + 1;
inline constexpr std::size_t kSatelliteFields = kFreqRx + 1;

// True when a line of `fields` fields is in one of those layouts.
constexpr bool IsWsjtxLayout(std::size_t fields) {
  return fields == kClassicFields || fields == kPropModeFields || fields == kSatelliteFields;
}

// The columns' names, as the grid's title row shows them and notes name them.
inline constexpr std::array<TextView, kSatelliteFields> kColumnTitles = {
    u"DATE_ON", u"TIME_ON",   u"DATE_OFF",  u"TIME_OFF", u"CALLSIGN", u"QTH LOC",
    u"FREQ",    u"MODE",      u"RST_SENT",  u"RST_RCVD", u"TX_PWR",   u"COMMENT",
    u"NAME",    u"PROP_MODE", u"SATELLITE", u"SAT_MODE", u"FREQ_RX"};

}  // namespace tavrin
