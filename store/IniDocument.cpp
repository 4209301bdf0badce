/*
 * Looks up and edits ini text kept as a single string, with no parsed copy beside it. Each call
 * splits the bytes into line offsets, finds the section, then the key inside it, and parses lines
 * as it goes; the first match wins. A write touches only the bytes of one value, or adds a key
 * line or a section, so comments, order and spacing elsewhere survive. Offsets and views refer to
 * the current bytes, so all lookups must be finished before the string is changed.
 */
#include "IniDocument.h"

#include <cstddef>
#include <vector>

#include "text/CaseFold.h"
#include "text/Text.h"

namespace tavrin {
namespace {

// One line of the file: bytes [begin, content_end) without the line end, which runs to `end`.
struct Line {
  // For "a=1\r\n" at offset 0 these are 0, 3 and 5.
  std::size_t begin = 0;
  std::size_t content_end = 0;
  std::size_t end = 0;
};

// Any line with "=" that is no header is a key, so ";x=1" is a key named ";x" and does not match
// "x".
enum class LineKind { kOther, kSection, kKey };

// The views point into the bytes that were parsed and are invalid once those change.
struct ParsedLine {
  LineKind kind = LineKind::kOther;
  std::string_view name;        // section or key name, trimmed
  std::string_view value;       // key value, trimmed, quotes removed
  std::size_t value_begin = 0;  // for a key: offset of the first byte after "="
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The casts keep bytes above 0x7F from turning negative where char is signed.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(static_cast<unsigned char>(a[i])) !=
        FoldAscii(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Takes off one matching pair: "5" in quotes becomes 5, while a lone quote or an unequal pair
// stays.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

std::vector<Line> SplitLines(std::string_view bytes) {
  std::vector<Line> lines;
  // A byte-order mark is stepped over, or a header on the first line would not begin with "[".
  std::size_t begin = bytes.starts_with(kUtf8Mark) ? kUtf8Mark.size() : 0;
  while (begin < bytes.size()) {
    const std::size_t newline = bytes.find('\n', begin);
    Line line;
    line.begin = begin;
    line.end = newline == std::string_view::npos ? bytes.size() : newline + 1;
    line.content_end = newline == std::string_view::npos ? bytes.size() : newline;
    // The first test keeps an empty line from looking at a byte before its own start.
    if (line.content_end > begin && bytes[line.content_end - 1] == '\r') --line.content_end;
    lines.push_back(line);
    begin = line.end;
  }
  return lines;
}

ParsedLine Parse(std::string_view bytes, const Line& line) {
  const std::string_view content = bytes.substr(line.begin, line.content_end - line.begin);
  const std::string_view trimmed = Trim(content);
  ParsedLine parsed;
  if (trimmed.starts_with('[')) {
    const std::size_t close = trimmed.rfind(']');
    parsed.kind = LineKind::kSection;
    // For "[a]" `close` is 2 and the length 1. Without "]" the length is npos and the name runs to
    // the end of the line.
    const std::size_t length = close == std::string_view::npos ? close : close - 1;
    parsed.name = Trim(trimmed.substr(1, length));
    return parsed;
  }
  // Searched in the untrimmed content so that the position counts from line.begin. The first "="
  // divides, so "a=b=c" has the value "b=c".
  const std::size_t equals = content.find('=');
  if (equals == std::string_view::npos) return parsed;
  parsed.kind = LineKind::kKey;
  parsed.name = Trim(content.substr(0, equals));
  parsed.value = Unquote(Trim(content.substr(equals + 1)));
  parsed.value_begin = line.begin + equals + 1;
  return parsed;
}

// Where a section stands: its header line and the lines up to the next section.
struct SectionSpan {
  std::size_t header = 0;
  std::size_t end_line = 0;  // one past its last line
};

// A later section of the same name is not merged in; its keys stay invisible to both reads and
// writes.
std::optional<SectionSpan> FindSection(std::string_view bytes, const std::vector<Line>& lines,
                                       std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ParsedLine parsed = Parse(bytes, lines[i]);
    if (parsed.kind != LineKind::kSection || !SameName(parsed.name, section)) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && Parse(bytes, lines[end]).kind != LineKind::kSection) ++end;
    return SectionSpan{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> FindKey(std::string_view bytes, const std::vector<Line>& lines,
                                   const SectionSpan& span, std::string_view key) {
  for (std::size_t i = span.header + 1; i < span.end_line; ++i) {
    const ParsedLine parsed = Parse(bytes, lines[i]);
    if (parsed.kind == LineKind::kKey && SameName(parsed.name, key)) return i;
  }
  return std::nullopt;
}

// New lines end the way the file's first line does; a new file gets the platform's LF.
std::string_view LineEnd(std::string_view bytes) {
  // An LF at offset 0 has no byte before it, hence the test for a position above zero.
  const std::size_t newline = bytes.find('\n');
  if (newline != std::string_view::npos && newline > 0 && bytes[newline - 1] == '\r') {
    return "\r\n";
  }
  return "\n";
}

// What ends the file's unfinished last line: where it already ends in a CR, the LF alone, so
// that the CR does not become part of that line's value.
std::string_view Terminator(std::string_view bytes, std::string_view eol) {
  return bytes.ends_with('\r') ? std::string_view("\n") : eol;
}

bool IsBlankLine(std::string_view bytes, const Line& line) {
  return Trim(bytes.substr(line.begin, line.content_end - line.begin)).empty();
}

}  // namespace

IniDocument::IniDocument(std::string bytes) : bytes_(std::move(bytes)) {}

// A missing section or key gives nullopt, while a key with nothing after "=" gives an empty
// string.
std::optional<std::string> IniDocument::Value(std::string_view section,
                                              std::string_view key) const {
  const std::vector<Line> lines = SplitLines(bytes_);
  const auto span = FindSection(bytes_, lines, section);
  if (!span) return std::nullopt;
  const auto index = FindKey(bytes_, lines, *span, key);
  if (!index) return std::nullopt;
  return std::string(Parse(bytes_, lines[*index]).value);
}

// The value is written as given, without quoting or escaping. It reads back the same only if it
// has no line break, no blanks at its ends and no enclosing quotes.
void IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  const std::vector<Line> lines = SplitLines(bytes_);
  const std::string eol(LineEnd(bytes_));
  const std::string key_line = std::string(key) + "=" + std::string(value);
  const auto span = FindSection(bytes_, lines, section);
  if (!span) {
    // Without this the new header would be glued to an unfinished last line.
    if (!bytes_.empty() && !bytes_.ends_with('\n')) bytes_ += Terminator(bytes_, eol);
    bytes_ += "[" + std::string(section) + "]" + eol + key_line + eol;
    return;
  }
  if (const auto index = FindKey(bytes_, lines, *span, key)) {
    const Line& line = lines[*index];
    const std::size_t value_begin = Parse(bytes_, line).value_begin;
    // Replaces all from after "=" up to the line end, old blanks and quotes included: `Flags =
    // "2"` set to 5 becomes `Flags =5`, with its CRLF kept.
    bytes_.replace(value_begin, line.content_end - value_begin, value);
    return;
  }
  // The new key goes after the section's last line that is not blank, so blank lines before the
  // next header stay there. The header itself stops the search.
  std::size_t last = span->end_line - 1;
  while (last > span->header && IsBlankLine(bytes_, lines[last])) --last;
  const Line& after = lines[last];
  if (bytes_[after.end - 1] != '\n') {  // the file's last line, without a line end
    // The added line stays unfinished as the old one was: "[A]\nx=1" with y set to 2 becomes
    // "[A]\nx=1\ny=2".
    bytes_.insert(after.end, std::string(Terminator(bytes_, eol)) + key_line);
  } else {
    bytes_.insert(after.end, key_line + eol);
  }
}

}  // namespace tavrin
