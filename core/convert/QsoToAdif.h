#pragma once

#include <string_view>
#include <vector>

#include "convert/DateToAdif.h"
#include "convert/LocaleSettings.h"
#include "convert/ModeToAdif.h"
#include "read/AdifField.h"
#include "read/QsoSource.h"
#include "text/Text.h"

namespace tavrin {

// The operator's own station, which WSJT-X takes from its settings for its ADIF file and does
// not keep in wsjtx.log. Each value goes on every record when it is not empty.
struct StationFields {
  Text callsign;    // STATION_CALLSIGN
  Text gridsquare;  // MY_GRIDSQUARE
};

// True when a QSO holds text in any of the columns of WSJT-X's oldest layout, DATE_ON to NAME.
bool HasTextToConvert(const QsoCells& cells);

// Turns a QSO's cells into the fields of its ADIF record, in WSJT-X's order, the station's
// fields last. A converter is reused for every QSO of a log, so that its buffers are too.
class QsoToAdif {
 public:
  explicit QsoToAdif(const LocaleSettings& locale, StationFields station = {});

  // The record's fields. Their values are views into `cells`, the station and this converter;
  // they stay valid until the next call and while those live. The conversions that can fail
  // (DATE_ON, TIME_ON, DATE_OFF, TIME_OFF) run in that order, which decides the ValueError
  // that a QSO with several bad values throws.
  const std::vector<AdifField>& Fields(const QsoCells& cells);

  // The TX_PWR of the last record, and whether the QSO gave it with a unit: "10W" is written
  // as its watts, "10", which is all ADIF takes.
  TextView power() const noexcept { return power_; }
  bool power_had_unit() const noexcept { return power_had_unit_; }

  // The last record's QSO_DATE and TIME_ON, QSO_DATE_OFF and TIME_OFF as ADIF digits (a time
  // of four or six), and its BAND, empty where FREQ gives none; what the logbook checks look
  // at, so that nothing is read twice.
  const AdifDate& qso_date() const noexcept { return qso_date_; }
  TextView time_on() const noexcept { return time_on_; }
  const AdifDate& qso_date_off() const noexcept { return qso_date_off_; }
  TextView time_off() const noexcept { return time_off_; }
  TextView band() const noexcept { return band_; }

 private:
  void Convert(const QsoCells& cells);
  void Field(std::string_view tag, TextView value) { fields_.push_back({tag, value}); }
  void FieldIfAny(std::string_view tag, TextView value) {
    if (!value.empty()) Field(tag, value);
  }
  void NewerFields(const QsoCells& cells);

  const LocaleSettings& locale_;
  const StationFields station_;
  std::vector<AdifField> fields_;
  AdifDate qso_date_{};
  AdifDate qso_date_off_{};
  Text time_on_;
  Text time_off_;
  TextView band_;
  AdifMode mode_;
  TextView power_;
  Text watts_;
  bool power_had_unit_ = false;
};

}  // namespace tavrin
