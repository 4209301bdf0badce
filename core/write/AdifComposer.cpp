#include "write/AdifComposer.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "Error.h"
#include "PropagationMode.h"
#include "convert/FieldConversions.h"

namespace tavrin {
namespace {

enum Column {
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
  kColumnsRead = kName + 1,
};
static_assert(kPropMode == kPropModeColumn);

constexpr std::string_view kHeaderText = "WSJT-X ADIF Export";
constexpr std::string_view kEndOfHeader = "<eoh>";
constexpr std::string_view kEndOfRecord = "<eor>";

// A field is written only when it has a value.
template <std::size_t N>
void FieldIfAny(EncodingSink& out, const char (&opening)[N], TextView value) {
  if (!value.empty()) out.TaggedField(opening, value);
}

// The fields that WSJT-X 2.3 (PROP_MODE) and 3.0 (satellite and receive frequency) add.
// When column 13 holds anything but a propagation mode, the row is not in that layout (a
// comma in a comment moved the fields along) and none of them is written.
void NewerFields(const QsoCells& cells, EncodingSink& out) {
  const TextView prop_mode = cells[kPropMode];
  if (!IsPropModeInPlace(prop_mode)) return;
  FieldIfAny(out, "<prop_mode:", prop_mode);
  FieldIfAny(out, "<sat_name:", cells[kSatellite]);
  FieldIfAny(out, "<sat_mode:", cells[kSatMode]);
  FieldIfAny(out, "<freq_rx:", cells[kFreqRx]);
}

// Writes the record of a row, the station's fields last, without a line break. Every conversion
// runs before anything is written; the four that can fail run in this order, which decides the
// error a row with several bad values reports.
void ComposeRecord(const QsoCells& cells, int row, const LocaleSettings& locale,
                   const StationFields& station, EncodingSink& out) {
  const auto cell = [&](Column col) { return cells[col]; };
  AdifDate qso_date, qso_date_off;
  Text time_on, time_off;
  try {
    DateToAdif(cell(kDateOn), qso_date);
    time_on = TimeToAdif(cell(kTimeOn), locale);
    DateToAdif(cell(kDateOff), qso_date_off);
    time_off = TimeToAdif(cell(kTimeOff), locale);
  } catch (const ConversionError& error) {
    throw ConversionError(error.message(), row);
  }
  const AdifMode mode = ModeToAdif(cell(kMode));
  const Text band = FreqToBand(cell(kFreq), locale);

  out.TaggedField("<call:", cell(kCallsign));
  out.TaggedField("<gridsquare:", cell(kQthLoc));
  FieldIfAny(out, "<submode:", mode.submode);
  out.TaggedField("<mode:", mode.mode);
  out.TaggedField("<rst_sent:", cell(kRstSent));
  out.TaggedField("<rst_rcvd:", cell(kRstRcvd));
  out.TaggedField("<qso_date:", TextView(qso_date.data(), qso_date.size()));
  out.TaggedField("<time_on:", time_on);
  out.TaggedField("<qso_date_off:", TextView(qso_date_off.data(), qso_date_off.size()));
  out.TaggedField("<time_off:", time_off);
  out.TaggedField("<band:", band);
  out.TaggedField("<freq:", cell(kFreq));
  FieldIfAny(out, "<tx_pwr:", cell(kTxPwr));
  FieldIfAny(out, "<comment:", cell(kComment));
  FieldIfAny(out, "<name:", cell(kName));
  NewerFields(cells, out);
  FieldIfAny(out, "<station_callsign:", station.callsign);
  FieldIfAny(out, "<my_gridsquare:", station.gridsquare);
  out.Ascii(kEndOfRecord);
}

}  // namespace

bool HasTextToConvert(const QsoCells& cells) {
  for (int col = 0; col < kColumnsRead; ++col) {
    if (!cells[static_cast<std::size_t>(col)].empty()) return true;
  }
  return false;
}

AdifComposer::AdifComposer(const LocaleSettings& locale, const CodePage& code_page, ByteSink& sink,
                           StationFields station)
    : locale_(locale), station_(std::move(station)), out_(code_page, sink) {
  if (code_page.IsUtf8()) out_.Bytes(kUtf8Mark);
  out_.Ascii(kHeaderText);
  out_.EndLine();
  out_.Ascii(kEndOfHeader);
  out_.EndLine();
}

void AdifComposer::Add(const QsoCells& cells, int row) {
  ComposeRecord(cells, row, locale_, station_, out_);
  out_.EndLine();
}

}  // namespace tavrin
