#include "convert/QsoToAdif.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "convert/AdifNumber.h"
#include "convert/FreqToBand.h"
#include "convert/TimeToAdif.h"
#include "read/LogLayout.h"
#include "read/PropagationMode.h"
#include "text/CaseFold.h"
#include "text/CodeUnit.h"

namespace tavrin {
namespace {

TextView ViewOf(const AdifDate& date) { return TextView(date.data(), date.size()); }

// PROP_MODE "SAT", in any case, as ADIF's enumerations are.
bool IsSatellite(TextView prop_mode) { return EqualsIgnoringAsciiCase(prop_mode, "SAT"); }

}  // namespace

bool HasTextToConvert(const QsoCells& cells) {
  return std::any_of(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(kClassicFields),
                     [](TextView cell) { return !cell.empty(); });
}

QsoToAdif::QsoToAdif(const LocaleSettings& locale, StationFields station)
    : locale_(locale), station_(std::move(station)) {}

const std::vector<AdifField>& QsoToAdif::Fields(const QsoCells& cells) {
  Convert(cells);
  fields_.clear();  // keeps its room: past the first QSO, no field costs an allocation
  Field("call", cells[kCallsign]);
  Field("gridsquare", cells[kQthLoc]);
  FieldIfAny("submode", mode_.submode);
  Field("mode", mode_.mode);
  Field("rst_sent", cells[kRstSent]);
  Field("rst_rcvd", cells[kRstRcvd]);
  Field("qso_date", ViewOf(qso_date_));
  Field("time_on", time_on_);
  Field("qso_date_off", ViewOf(qso_date_off_));
  Field("time_off", time_off_);
  Field("band", band_);
  Field("freq", cells[kFreq]);
  FieldIfAny("tx_pwr", power_);
  FieldIfAny("comment", cells[kComment]);
  FieldIfAny("name", cells[kName]);
  NewerFields(cells);
  FieldIfAny("station_callsign", station_.callsign);
  FieldIfAny("my_gridsquare", station_.gridsquare);
  return fields_;
}

// Every conversion runs before the list is made, so a QSO that fails leaves no fields behind.
void QsoToAdif::Convert(const QsoCells& cells) {
  DateToAdif(cells[kDateOn], qso_date_);
  time_on_ = TimeToAdif(cells[kTimeOn], locale_);
  DateToAdif(cells[kDateOff], qso_date_off_);
  time_off_ = TimeToAdif(cells[kTimeOff], locale_);
  mode_ = ModeToAdif(cells[kMode]);
  band_ = FreqToBand(cells[kFreq]);
  power_ = cells[kTxPwr];
  power_had_unit_ = false;
  // A plain number, nearly every power, is looked at no further.
  if (!power_.empty() && !IsAsciiDigit(power_.back())) {
    if (std::optional<Text> watts = PowerInWatts(power_)) {
      watts_ = std::move(*watts);
      power_ = watts_;
      power_had_unit_ = true;
    }
  }
}

// The fields that WSJT-X 2.3 (PROP_MODE) and 3.0 (satellite and receive frequency) add. A row
// whose fields a comma moved along has none of them: what stands in their columns belongs to an
// earlier field.
void QsoToAdif::NewerFields(const QsoCells& cells) {
  if (!IsPropModeInPlace(cells)) return;
  FieldIfAny("prop_mode", cells[kPropMode]);
  FieldIfAny("sat_name", cells[kSatellite]);
  FieldIfAny("sat_mode", cells[kSatMode]);
  FieldIfAny("freq_rx", cells[kFreqRx]);
  // WSJT-X does not write the receiving band, which a logbook needs to tell a satellite QSO
  // across bands (QO-100: 13cm up, 3cm down).
  if (IsSatellite(cells[kPropMode])) FieldIfAny("band_rx", FreqToBand(cells[kFreqRx]));
}

}  // namespace tavrin
