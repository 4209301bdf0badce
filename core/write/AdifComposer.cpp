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

// Writes a record's fields in its layout.
class RecordWriter {
 public:
  RecordWriter(EncodingSink& out, RecordLayout layout)
      : out_(out), blank_after_value_(layout == RecordLayout::kWsjtx) {}

  template <std::size_t N>
  void Field(const char (&opening)[N], TextView value) {
    out_.TaggedField(opening, value);
    if (blank_after_value_) out_.Ascii(" ");
  }

  // A field that is written only when it has a value.
  template <std::size_t N>
  void FieldIfAny(const char (&opening)[N], TextView value) {
    if (!value.empty()) Field(opening, value);
  }

  void End() { out_.Ascii(kEndOfRecord); }

 private:
  EncodingSink& out_;
  const bool blank_after_value_;
};

// The fields that WSJT-X 2.3 (PROP_MODE) and 3.0 (satellite and receive frequency) add.
// When column 13 holds anything but a propagation mode, the row is not in that layout (a
// comma in a comment moved the fields along) and none of them is written.
void NewerFields(const QsoCells& cells, RecordWriter& out) {
  const TextView prop_mode = cells[kPropMode];
  if (!IsPropModeInPlace(prop_mode)) return;
  out.FieldIfAny("<prop_mode:", prop_mode);
  out.FieldIfAny("<sat_name:", cells[kSatellite]);
  out.FieldIfAny("<sat_mode:", cells[kSatMode]);
  out.FieldIfAny("<freq_rx:", cells[kFreqRx]);
}

// Writes the record of a row, the station's fields last, without a line break. Every conversion
// runs before anything is written; the four that can fail run in this order, which decides the
// error a row with several bad values reports.
void ComposeRecord(const QsoCells& cells, int row, const LocaleSettings& locale,
                   const StationFields& station, RecordWriter& out) {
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

  out.Field("<call:", cell(kCallsign));
  out.Field("<gridsquare:", cell(kQthLoc));
  out.FieldIfAny("<submode:", mode.submode);
  out.Field("<mode:", mode.mode);
  out.Field("<rst_sent:", cell(kRstSent));
  out.Field("<rst_rcvd:", cell(kRstRcvd));
  out.Field("<qso_date:", TextView(qso_date.data(), qso_date.size()));
  out.Field("<time_on:", time_on);
  out.Field("<qso_date_off:", TextView(qso_date_off.data(), qso_date_off.size()));
  out.Field("<time_off:", time_off);
  out.Field("<band:", band);
  out.Field("<freq:", cell(kFreq));
  out.FieldIfAny("<tx_pwr:", cell(kTxPwr));
  out.FieldIfAny("<comment:", cell(kComment));
  out.FieldIfAny("<name:", cell(kName));
  NewerFields(cells, out);
  out.FieldIfAny("<station_callsign:", station.callsign);
  out.FieldIfAny("<my_gridsquare:", station.gridsquare);
  out.End();
}

}  // namespace

bool HasTextToConvert(const QsoCells& cells) {
  for (int col = 0; col < kColumnsRead; ++col) {
    if (!cells[static_cast<std::size_t>(col)].empty()) return true;
  }
  return false;
}

AdifComposer::AdifComposer(const LocaleSettings& locale, const CodePage& code_page, ByteSink& sink,
                           StationFields station, RecordLayout layout)
    : locale_(locale), station_(std::move(station)), layout_(layout), out_(code_page, sink) {
  if (code_page.IsUtf8()) out_.Bytes(kUtf8Mark);
  out_.Ascii(kHeaderText);
  out_.EndLine();
  out_.Ascii(kEndOfHeader);
  out_.EndLine();
}

void AdifComposer::Add(const QsoCells& cells, int row) {
  RecordWriter record(out_, layout_);
  ComposeRecord(cells, row, locale_, station_, record);
  out_.EndLine();
}

}  // namespace tavrin
