#pragma once

// ADIF's tagged form read back in tests: whole texts through the program's own reader, and
// single record lines strictly, field by field, to check how Tavrin lays them out.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "read/AdifReader.h"
#include "support/Logs.h"
#include "text/CaseFold.h"
#include "text/CodeUnit.h"
#include "text/Text.h"

namespace tavrin::test {

using AdiRecord = std::map<std::string, Text>;  // lower-case field name -> value

inline std::string LowerAscii(TextView name) {
  std::string lower;
  for (char16_t c : name) {
    lower.push_back(static_cast<char>(FoldAscii(c)));
  }
  return lower;
}

// One tag at `pos`, where the text holds "<": "<name>" or "<name:length[:type]>value".
struct AdiTag {
  std::string name;     // lower case
  TextView digits;      // the length as written; empty for a tag without one
  Text value;           // the `length` code units after the tag
  std::size_t end = 0;  // where the text goes on after the value
};

// The tag at `pos`; nullopt when it is not closed, its length is no number or runs past the
// end of the text.
inline std::optional<AdiTag> ReadAdiTag(TextView text, std::size_t pos) {
  const std::size_t close = text.find(u'>', pos);
  if (close == Text::npos) return std::nullopt;
  const TextView tag = text.substr(pos + 1, close - pos - 1);
  const std::size_t colon = tag.find(u':');
  AdiTag read{LowerAscii(tag.substr(0, colon)), {}, {}, close + 1};
  if (colon == Text::npos) return read;
  read.digits = tag.substr(colon + 1);
  read.digits = read.digits.substr(0, read.digits.find(u':'));  // a type indicator follows
  if (read.digits.size() > 9) return std::nullopt;              // no text this long
  std::size_t length = 0;
  for (char16_t c : read.digits) {
    if (!IsAsciiDigit(c)) return std::nullopt;
    length = length * 10 + static_cast<std::size_t>(c - u'0');
  }
  if (read.digits.empty() || read.end + length > text.size()) return std::nullopt;
  read.value = Text(text.substr(read.end, length));
  read.end += length;
  return read;
}

// What the program's reader reads of a file: each record's fields in order, tags as written,
// the line where each starts, and the records it could not read.
struct AdifRead {
  std::vector<std::vector<std::pair<std::string, Text>>> records;
  std::vector<int> lines;
  std::vector<UnreadRecord> unread;
  bool operator==(const AdifRead&) const = default;
};

inline AdifRead ReadAdifBytes(const std::string& bytes, const CodePage& code_page,
                              std::size_t slice = AdifReader::kSliceBytes) {
  AdifReader reader(MemoryFile(bytes), "memory.adi", code_page, slice);
  AdifRead read;
  const std::vector<AdifField>* fields = nullptr;
  int line = 0;
  while (reader.Next(fields, line)) {
    auto& record = read.records.emplace_back();
    for (const AdifField& field : *fields) record.emplace_back(field.tag, field.value);
    read.lines.push_back(line);
  }
  read.unread = reader.Unread();
  return read;
}

// The records of an ADIF text, read by the program's reader, names in lower case; nullopt when
// a record does not read.
inline std::optional<std::vector<AdiRecord>> ReadAdi(TextView text) {
  const AdifRead read = ReadAdifBytes(Utf16ToUtf8(text), CodePage("utf-8"));
  if (!read.unread.empty()) return std::nullopt;
  std::vector<AdiRecord> records;
  for (const auto& fields : read.records) {
    AdiRecord& record = records.emplace_back();
    for (const auto& [tag, value] : fields) record[LowerAscii(Ascii(tag))] = value;
  }
  return records;
}

// The fields of one record line as Tavrin writes it, in their order: field after field with
// nothing between them, each length written without leading zeros, and "<eor>" last.
// nullopt for any other line.
inline std::optional<std::vector<std::pair<std::string, Text>>> ReadAdiRecordLine(TextView line) {
  std::vector<std::pair<std::string, Text>> fields;
  std::size_t pos = 0;
  while (pos < line.size() && line[pos] == u'<') {
    const std::optional<AdiTag> tag = ReadAdiTag(line, pos);
    if (!tag) return std::nullopt;
    if (tag->digits.empty()) {
      if (tag->name == "eor" && tag->end == line.size()) return fields;
      return std::nullopt;
    }
    if (tag->digits.size() > 1 && tag->digits[0] == u'0') return std::nullopt;
    fields.emplace_back(tag->name, tag->value);
    pos = tag->end;
  }
  return std::nullopt;
}

}  // namespace tavrin::test
