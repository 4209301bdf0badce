// One log line, arbitrary UTF-16 (unpaired surrogates included), split into fields.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "support/Logs.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Text line = fuzz::BytesToUtf16(std::string(reinterpret_cast<const char*>(data), size));
  const std::vector<Text> fields = test::SplitFields(line);

  // Fields are cut from the line at its commas: together they never hold more than it does,
  // none holds a comma, a line without one gives at most one field, and every quote of the
  // line stays in a field, since a quote is an ordinary character.
  std::size_t units = 0;
  std::size_t quotes = 0;
  for (const Text& field : fields) {
    units += field.size();
    FUZZ_CHECK(field.find(u',') == Text::npos);
    for (const char16_t unit : field) quotes += unit == u'"' ? 1 : 0;
  }
  FUZZ_CHECK(units <= line.size());
  FUZZ_CHECK(fields.size() <= line.size() + 1);
  if (line.find(u',') == Text::npos) FUZZ_CHECK(fields.size() <= 1);
  std::size_t line_quotes = 0;
  for (const char16_t unit : line) line_quotes += unit == u'"' ? 1 : 0;
  FUZZ_CHECK(quotes == line_quotes);

  // Splitting is a pure function.
  FUZZ_CHECK(test::SplitFields(line) == fields);
  return 0;
}
