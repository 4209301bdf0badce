#pragma once

#include "convert/LocaleSettings.h"
#include "read/QsoSource.h"
#include "text/CodePage.h"
#include "text/Text.h"
#include "write/ByteSink.h"
#include "write/EncodingSink.h"

namespace tavrin {

// True when a QSO with these cells holds text in the columns the writer reads (0 to 12).
bool HasTextToConvert(const QsoCells& cells);

// The operator's own station, which WSJT-X takes from its settings for its ADIF file and does
// not keep in wsjtx.log. Each value goes on every record when it is not empty.
struct StationFields {
  Text callsign;    // STATION_CALLSIGN
  Text gridsquare;  // MY_GRIDSQUARE
};

// How a record's fields stand on its line: one right after another, or as WSJT-X lays out its
// own ADIF file, a blank after each value, which some logbooks need to find every field.
enum class RecordLayout { kCompact, kWsjtx };

// Composes an ADIF file a record at a time into a ByteSink: the byte-order mark where the code
// page is UTF-8, the header lines "WSJT-X ADIF Export" and "<eoh>", then one line per record,
// every line ending with CR LF, all encoded in the code page as it is written. The station's
// fields follow each record's own fields.
class AdifComposer {
 public:
  // Writes the header.
  AdifComposer(const LocaleSettings& locale, const CodePage& code_page, ByteSink& sink,
               StationFields station = {}, RecordLayout layout = RecordLayout::kCompact);

  // Adds the record of a QSO. Throws the ConversionError of the first field that fails, with
  // `row` set, and then adds nothing.
  void Add(const QsoCells& cells, int row);

  // Hands on the bytes not yet written. Throws the first Error of the sink.
  void Finish() { out_.Finish(); }

 private:
  const LocaleSettings& locale_;
  const StationFields station_;
  const RecordLayout layout_;
  EncodingSink out_;
};

}  // namespace tavrin
