/*
 * Streams the header on construction, then one line per Record call, through a single encoding
 * sink; Finish has to follow the last record, or bytes still held there are not handed on.
 */
#include "write/AdifWriter.h"

#include <string_view>

namespace tavrin {
namespace {

constexpr std::string_view kHeaderText = "WSJT-X ADIF Export";
constexpr std::string_view kEndOfHeader = "<eoh>";
constexpr std::string_view kEndOfRecord = "<eor>";

}  // namespace

AdifWriter::AdifWriter(const CodePage& code_page, ByteSink& sink, RecordLayout layout)
    : out_(code_page, sink), blank_after_value_(layout == RecordLayout::kWsjtx) {
  if (code_page.IsUtf8()) out_.Bytes(kUtf8Mark);
  out_.Ascii(kHeaderText);
  out_.EndLine();
  out_.Ascii(kEndOfHeader);
  out_.EndLine();
}

void AdifWriter::Record(std::span<const AdifField> fields) {
  for (const AdifField& field : fields) {
    out_.TaggedField(field.tag, field.value);
    // The last field gets its blank too, ahead of the end-of-record tag.
    if (blank_after_value_) out_.Ascii(" ");
  }
  out_.Ascii(kEndOfRecord);
  out_.EndLine();
}

}  // namespace tavrin
