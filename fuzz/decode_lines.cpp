// Raw file bytes to lines: any code page, any byte-order mark, any bytes, read in slices of any
// size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Error.h"
#include "FuzzSupport.h"
#include "read/LogLineReader.h"
#include "support/Logs.h"
#include "support/Messages.h"
#include "text/CodePage.h"

using namespace tavrin;

namespace {

// The user's UTF-8 with the legacy code page of a language, as a locale gives it.
CodePage UsersUtf8(const char* locale) {
  setenv("LC_ALL", locale, 1);
  return CodePage::System();
}

const CodePage& PageFor(std::uint8_t selector) {
  static const CodePage kPages[] = {CodePage("windows-1252"), CodePage("utf-8"),
                                    CodePage("windows-1251"), CodePage("shift_jis"),
                                    UsersUtf8("C.UTF-8"),     UsersUtf8("ja_JP.UTF-8")};
  return kPages[selector % 6];
}

// The first byte picks the code page and which byte-order mark, if any, goes in front, so
// every input reaches every decoding.
std::string MarkFor(std::uint8_t selector) {
  switch ((selector / 6) % 4) {
    case 1:
      return "\xEF\xBB\xBF";
    case 2:
      return "\xFF\xFE";
    case 3:
      return "\xFE\xFF";
    default:
      return "";
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string bytes =
      MarkFor(data[0]) + std::string(reinterpret_cast<const char*>(data + 2), size - 2);
  // The second byte picks the slice size; the same bytes give the same lines in any slices.
  const std::size_t slice = data[1] % 9 == 0 ? LogLineReader::kSliceBytes : data[1] % 9;
  const test::ReadOutcome outcome = test::ReadLines(bytes, PageFor(data[0]), slice);
  FUZZ_CHECK(outcome == test::ReadLines(bytes, PageFor(data[0])));
  if (!outcome.error.empty()) {
    FUZZ_CHECK(outcome.error == test::kNoMapping);
    return 0;
  }
  const std::vector<Text>& lines = outcome.lines;
  // No decoding makes more code units than there are bytes, and breaks are never in a line.
  std::size_t units = 0;
  for (const Text& line : lines) {
    FUZZ_CHECK(line.find_first_of(u"\r\n", 0, 2) == Text::npos);
    FUZZ_CHECK(line.find(u'\0') == Text::npos);
    units += line.size();
  }
  FUZZ_CHECK(units <= bytes.size());
  FUZZ_CHECK(lines.size() <= bytes.size());
  return 0;
}
