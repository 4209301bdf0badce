// Any bytes read as an ADIF file, in slices of any size: the same records and the same damage
// whatever the slices, and the records read, written out by Tavrin's writer, read back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "read/AdifReader.h"
#include "support/AdiReader.h"
#include "support/Adif.h"
#include "text/CodePage.h"
#include "write/AdifWriter.h"

using namespace tavrin;

namespace {

// The records, with the properties every reading keeps.
test::AdifRead ReadAll(const std::string& bytes, const CodePage& code_page, std::size_t slice) {
  test::AdifRead read = test::ReadAdifBytes(bytes, code_page, slice);
  for (std::size_t i = 0; i < read.records.size(); ++i) {
    FUZZ_CHECK(!read.records[i].empty() && read.lines[i] >= 1);
    for (const auto& [tag, value] : read.records[i]) {
      FUZZ_CHECK(!tag.empty());
      for (char byte : tag) FUZZ_CHECK(byte > ' ' && byte < 0x7F);
    }
  }
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const CodePage kPages[] = {CodePage("utf-8"), CodePage("windows-1252"),
                                    CodePage("windows-1251")};
  const CodePage& code_page = kPages[data[0] % 3];
  const std::size_t slice = data[0] / 3 % 9 == 0 ? AdifReader::kSliceBytes : data[0] / 3 % 9;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const test::AdifRead read = ReadAll(bytes, code_page, slice);
  FUZZ_CHECK(read == ReadAll(bytes, code_page, AdifReader::kSliceBytes));

  // Written as Tavrin writes, the records read back the same, none of them damaged.
  test::StringSink sink;
  AdifWriter writer(CodePage("utf-8"), sink);
  for (const auto& record : read.records) {
    std::vector<AdifField> fields;
    for (const auto& [tag, value] : record) fields.push_back({tag, value});
    writer.Record(fields);
  }
  writer.Finish();
  const test::AdifRead again = ReadAll(sink.bytes(), CodePage("utf-8"), AdifReader::kSliceBytes);
  FUZZ_CHECK(again.unread.empty());
  FUZZ_CHECK(again.records == read.records);
  return 0;
}
