#pragma once

// A small reader of ADIF's tagged form, for tests: enough to read back what Tavrin writes and
// what WSJT-X and its forks write (upper- or lower-case names, type indicators, a header that
// ends with <eoh>, records that end with <eor>, anything between fields ignored).

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "text/Text.h"

namespace tavrin::test {

using AdiRecord = std::map<std::string, Text>;  // lower-case field name -> value

inline std::string LowerAscii(TextView name) {
  std::string lower;
  for (char16_t c : name) {
    lower.push_back(c >= u'A' && c <= u'Z' ? static_cast<char>(c - u'A' + u'a')
                                           : static_cast<char>(c));
  }
  return lower;
}

// The records of an ADIF text whose lengths count UTF-16 code units; nullopt when a declared
// length runs past the end of the text or a record is not closed.
inline std::optional<std::vector<AdiRecord>> ReadAdi(TextView text) {
  std::vector<AdiRecord> records;
  AdiRecord record;
  bool in_header = text.empty() || text[0] != u'<';
  std::size_t pos = 0;
  while ((pos = text.find(u'<', pos)) != Text::npos) {
    const std::size_t close = text.find(u'>', pos);
    if (close == Text::npos) return std::nullopt;
    const TextView tag = text.substr(pos + 1, close - pos - 1);
    const std::size_t colon = tag.find(u':');
    const std::string name = LowerAscii(tag.substr(0, colon));
    pos = close + 1;
    if (colon == Text::npos) {
      if (name == "eoh") {
        in_header = false;
        record.clear();
      } else if (name == "eor") {
        records.push_back(std::move(record));
        record.clear();
      }
      continue;
    }
    std::size_t length = 0;
    for (char16_t c : tag.substr(colon + 1)) {
      if (c == u':') break;  // a type indicator follows
      if (c < u'0' || c > u'9') return std::nullopt;
      length = length * 10 + static_cast<std::size_t>(c - u'0');
    }
    if (pos + length > text.size()) return std::nullopt;
    if (!in_header) record[name] = Text(text.substr(pos, length));
    pos += length;
  }
  if (!record.empty()) return std::nullopt;
  return records;
}

}  // namespace tavrin::test
