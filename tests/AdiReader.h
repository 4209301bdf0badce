#pragma once

// A small reader of ADI files for the tests, written apart from the writer, so that reading
// written files back checks the writer's lengths and marks.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Text.h"

namespace tavrin::testing_adi {

// The fields of one record by lower-case name.
using AdiRecord = std::map<std::string, Text>;

inline std::string LowerAscii(TextView name) {
  std::string lower;
  for (char16_t unit : name) {
    lower.push_back(static_cast<char>(unit >= u'A' && unit <= u'Z' ? unit - u'A' + u'a' : unit));
  }
  return lower;
}

// ADI: free text, then data specifiers <NAME:LENGTH[:TYPE]>VALUE and the bare marks <EOH>
// and <EOR>; text between specifiers is ignored and LENGTH counts the value's code units.
// A file without <EOH> has no header.
inline std::vector<AdiRecord> ReadAdi(TextView text) {
  std::vector<AdiRecord> records;
  AdiRecord current;
  bool in_header = LowerAscii(text).find("<eoh>") != std::string::npos;
  std::size_t at = 0;
  while ((at = text.find(u'<', at)) != TextView::npos) {
    const std::size_t close = text.find(u'>', at);
    if (close == TextView::npos) break;
    const TextView tag = text.substr(at + 1, close - at - 1);
    at = close + 1;
    const std::size_t colon = tag.find(u':');
    const std::string name = LowerAscii(tag.substr(0, colon));
    if (colon == TextView::npos) {
      if (name == "eoh") in_header = false;
      if (name == "eor" && !in_header) records.push_back(std::exchange(current, {}));
      continue;
    }
    std::size_t length = 0;
    for (std::size_t i = colon + 1; i < tag.size() && tag[i] != u':'; ++i) {
      length = length * 10 + static_cast<std::size_t>(tag[i] - u'0');
    }
    if (!in_header) current[name] = Text(text.substr(at, length));
    at += length;
  }
  return records;
}

}  // namespace tavrin::testing_adi
