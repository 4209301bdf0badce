#pragma once

#include <span>

#include "convert/QsoToAdif.h"
#include "text/CodePage.h"
#include "write/ByteSink.h"
#include "write/EncodingSink.h"

namespace tavrin {

// How a record's fields stand on its line: one right after another, or as WSJT-X lays out its
// own ADIF file, a blank after each value, which some logbooks need to find every field.
enum class RecordLayout { kCompact, kWsjtx };

// Lays out an ADIF file a record at a time into a ByteSink: the byte-order mark where the code
// page is UTF-8, the header lines "WSJT-X ADIF Export" and "<eoh>", then one line per record,
// every line ending with CR LF, all encoded in the code page as it is written.
class AdifWriter {
 public:
  // Writes the header.
  AdifWriter(const CodePage& code_page, ByteSink& sink,
             RecordLayout layout = RecordLayout::kCompact);

  // Writes a record of these fields, in the order given: the writer knows no field, so what a
  // record holds is the conversion's alone.
  void Record(std::span<const AdifField> fields);

  // Hands on the bytes not yet written. Throws the first Error of the sink.
  void Finish() { out_.Finish(); }

 private:
  EncodingSink out_;
  const bool blank_after_value_;
};

}  // namespace tavrin
