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

  // Fields are cut from the line: together they never hold more than it does, and a line
  // with no comma and no quote gives at most one field per run of non-blanks.
  std::size_t units = 0;
  for (const Text& field : fields) units += field.size();
  FUZZ_CHECK(units <= line.size());
  FUZZ_CHECK(fields.size() <= line.size() + 1);
  if (line.find_first_of(u",\"", 0, 2) == Text::npos) FUZZ_CHECK(fields.size() <= 1);

  // Splitting is a pure function.
  FUZZ_CHECK(test::SplitFields(line) == fields);
  return 0;
}
