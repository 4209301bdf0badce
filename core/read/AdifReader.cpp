#include "read/AdifReader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "Error.h"
#include "text/CaseFold.h"
#include "text/CodeUnit.h"
#include "text/FileError.h"
#include "text/TextDecoder.h"

namespace tavrin {
namespace {

constexpr std::size_t kNone = std::string::npos;
// Longer than any tag a program writes, "<app_n1mm_exchange1:10:S>" among them.
constexpr std::size_t kMostTagBytes = 80;
// Far longer than any value a logbook keeps, but not than a comment Tavrin writes from a line
// of 200 MB; a longer length is damage, and reading so far ahead would cost memory without
// bound.
constexpr std::size_t kMostValueBytes = std::size_t{1} << 28;
constexpr std::size_t kMostDigits = 9;
// The blanks and line breaks looked past after a value, to see whether the next tag follows.
constexpr std::size_t kMostGapBytes = 256;

constexpr std::array<std::string_view, 4> kHeaderOnlyFields = {"adif_ver", "created_timestamp",
                                                               "programid", "programversion"};

bool IsGap(char byte) { return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n'; }

// The bytes a tag's name may hold: printable ASCII other than the tag's own marks. A table,
// since every byte of every tag is looked up.
constexpr std::array<bool, 256> kNameBytes = [] {
  std::array<bool, 256> name{};
  for (int byte = '!'; byte < 0x7F; ++byte) name[static_cast<std::size_t>(byte)] = true;
  name['<'] = name['>'] = name[':'] = false;
  return name;
}();

bool IsNameByte(char byte) { return kNameBytes[static_cast<unsigned char>(byte)]; }

bool IsHeaderOnly(std::string_view name) {
  if (name.size() > 7 && EqualsIgnoringAsciiCase(name.substr(0, 7), "userdef")) return true;
  return std::any_of(kHeaderOnlyFields.begin(), kHeaderOnlyFields.end(),
                     [&](std::string_view field) { return EqualsIgnoringAsciiCase(name, field); });
}

// True when `bytes` are ASCII without a NUL, as nearly every value is: eight bytes at a time,
// since every value is looked at.
bool IsPlainAscii(std::string_view bytes) {
  if (bytes.size() < 8) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) - 1u < 0x7Fu; });
  }
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x80 * kOnes;
  std::uint64_t odd = 0;
  // The last word may overlap the one before it.
  for (std::size_t i = 0;; i = std::min(i + 8, bytes.size() - 8)) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + i, 8);
    odd |= (word | ((word - kOnes) & ~word)) & kHighBits;  // a high bit, or a zero byte
    if (i == bytes.size() - 8) break;
  }
  return odd == 0;
}

// The bytes of the UTF-8 sequence whose lead byte is `lead`, and the UTF-16 units it makes;
// 0 bytes for a byte that leads none.
std::pair<std::size_t, std::size_t> Utf8Sequence(unsigned char lead) {
  if (lead < 0x80) return {1, 1};
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 1};
  if (lead >= 0xE0 && lead <= 0xEF) return {3, 1};
  if (lead >= 0xF0 && lead <= 0xF4) return {4, 2};
  return {0, 0};
}

bool HasTrailBytes(std::string_view bytes, std::size_t pos, std::size_t length) {
  if (pos + length > bytes.size()) return false;
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(bytes[pos + k]) & 0xC0) != 0x80) return false;
  }
  return true;
}

// Where `units` UTF-16 code units of UTF-8 from `pos` end, or kNone where the bytes are not
// UTF-8, end first, or the count ends inside a character.
std::size_t Utf8UnitsEnd(std::string_view bytes, std::size_t pos, std::size_t units) {
  while (units > 0) {
    if (pos >= bytes.size()) return kNone;
    const auto [length, made] = Utf8Sequence(static_cast<unsigned char>(bytes[pos]));
    if (length == 0 || made > units || !HasTrailBytes(bytes, pos, length)) return kNone;
    pos += length;
    units -= made;
  }
  return pos;
}

enum class Utf8Cut { kWhole, kInside, kNotUtf8 };

// Whether UTF-8 from `pos` to `end` is whole, ends inside a character, or is no UTF-8.
Utf8Cut Utf8CutAt(std::string_view bytes, std::size_t pos, std::size_t end) {
  while (pos < end) {
    const auto [length, made] = Utf8Sequence(static_cast<unsigned char>(bytes[pos]));
    if (length == 0 || !HasTrailBytes(bytes, pos, length)) return Utf8Cut::kNotUtf8;
    if (pos + length > end) return Utf8Cut::kInside;
    pos += length;
  }
  return Utf8Cut::kWhole;
}

constexpr char16_t kCutShort[] = u"a record cut short at the end of the file; not read";
constexpr char16_t kCutByNext[] = u"a record cut short where the next one starts; not read";
constexpr char16_t kNulBytes[] = u"a record broken by NUL bytes; not read";
constexpr char16_t kTooLong[] = u"a value said to be longer than 256 MB; the record is not read";

// Reads the values that are not UTF-8: in the code page given, or where that is UTF-8 in the
// legacy code page of the user's language; none where there is neither.
std::unique_ptr<TextDecoder> FallbackDecoder(const CodePage& code_page) {
  const std::string& fallback = code_page.IsUtf8() ? code_page.legacy() : code_page.name();
  if (fallback.empty()) return nullptr;
  return std::make_unique<TextDecoder>(TextDecoder::Kind::kCodePage, CodePage(fallback));
}

FileDescriptor OpenForReading(const std::filesystem::path& file) {
  FileDescriptor fd = OpenFile(file, O_RDONLY);
  if (!fd.valid()) throw FileError("Cannot open file", file, errno);
  return fd;
}

}  // namespace

AdifReader::AdifReader(const std::filesystem::path& file, const CodePage& code_page,
                       std::size_t slice_bytes)
    : AdifReader(OpenForReading(file), file, code_page, slice_bytes) {}

AdifReader::AdifReader(FileDescriptor fd, const std::filesystem::path& file,
                       const CodePage& code_page, std::size_t slice_bytes)
    : fd_(std::move(fd)),
      file_(file),
      slice_bytes_(std::max<std::size_t>(slice_bytes, 1)),
      fallback_(FallbackDecoder(code_page)) {
  struct stat status {};
  if (::fstat(fd_.get(), &status) == 0 && S_ISREG(status.st_mode)) {
    file_size_ = static_cast<std::uint64_t>(status.st_size);
  }
}

AdifReader::~AdifReader() = default;

// Appends the next slice; false at the end of the file.
bool AdifReader::ReadMore() {
  if (end_of_file_) return false;
  const std::size_t start = bytes_.size();
  bytes_.resize(start + slice_bytes_);
  const ssize_t got = SystemRead(fd_.get(), bytes_.data() + start, slice_bytes_);
  const int error = errno;
  bytes_.resize(start + static_cast<std::size_t>(got < 0 ? 0 : got));
  if (got < 0) {
    throw FileError(error == EISDIR ? "Cannot open file" : "Cannot read file", file_, error);
  }
  if (got == 0) end_of_file_ = true;
  return got > 0;
}

// True when `bytes` bytes from the start of bytes_ have been read.
bool AdifReader::Have(std::size_t bytes) {
  while (bytes_.size() < bytes) {
    if (!ReadMore()) return false;
  }
  return true;
}

int AdifReader::LineAt(std::size_t offset) {
  // A record has a line break or two: memchr passes over the bytes between them fastest.
  const char* at = bytes_.data() + counted_;
  const char* const end = bytes_.data() + offset;
  while ((at = static_cast<const char*>(
              std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) != nullptr) {
    ++line_;
    ++at;
  }
  counted_ = offset;
  return line_;
}

// Drops the bytes already used, but for the record being read, so that a large file never
// stays whole; a slice at least, so that a long record is not moved for each of its fields.
void AdifReader::Compact() {
  const std::size_t drop = in_record_ ? record_start_ : pos_;
  if (drop < slice_bytes_) return;
  LineAt(drop);
  bytes_.erase(0, drop);
  counted_ = 0;
  pos_ -= drop;
  record_start_ = in_record_ ? 0 : record_start_;
  for (FieldBytes& field : field_bytes_) {
    field.name -= drop;
    field.value -= drop;
  }
}

void AdifReader::StartRecord(std::size_t at) {
  in_record_ = true;
  record_start_ = at;
  record_line_ = LineAt(at);
  field_bytes_.clear();
}

// Names the record being read as not read, and forgets it.
void AdifReader::Damaged(TextView reason) {
  if (in_record_ && !in_header_) unread_.push_back({record_line_, Text(reason)});
  field_bytes_.clear();
  in_record_ = false;
  in_header_ = false;
}

// True when nothing but blanks and line breaks stands between `end` and the next tag or the
// end of the file.
bool AdifReader::Fits(std::size_t end) {
  Have(end + kMostGapBytes + 1);
  const std::size_t last = std::min(bytes_.size(), end + kMostGapBytes);
  while (end < last && IsGap(bytes_[end])) ++end;
  return end == bytes_.size() || bytes_[end] == '<';
}

// Where the value of `length` from `start` ends, and whether it is read as UTF-8 or in the
// fallback code page; kNone where it runs past the end of the file.
std::size_t AdifReader::ValueEnd(std::size_t start, std::size_t length, ValueText& text) {
  Have(start + length + kMostGapBytes);
  text = ValueText::kAscii;
  if (start + length > bytes_.size()) return kNone;
  const std::size_t bytes_end = start + length;
  const std::string_view value = std::string_view(bytes_).substr(start, length);
  if (std::all_of(value.begin(), value.end(),
                  [](char byte) { return static_cast<unsigned char>(byte) < 0x80; })) {
    return bytes_end;  // ASCII with a NUL
  }
  // Counted in UTF-16 code units, the value may take up to three bytes a unit.
  Have(start + 3 * length + kMostGapBytes);
  text = ValueText::kUtf8;
  const Utf8Cut cut = Utf8CutAt(bytes_, start, bytes_end);
  if (cut == Utf8Cut::kNotUtf8) {
    text = ValueText::kCodePage;
    return bytes_end;
  }
  // Counted in UTF-16 code units, as Tavrin and WSJT-X count, or in bytes, as others do.
  const std::size_t units_end = Utf8UnitsEnd(bytes_, start, length);
  if (units_end != kNone && Fits(units_end)) return units_end;
  if (cut == Utf8Cut::kWhole && Fits(bytes_end)) return bytes_end;
  if (units_end != kNone) return units_end;
  return bytes_end;
}

// Reads the field whose tag runs from `open` to `close`; false when the record it belongs to
// is damaged.
bool AdifReader::ReadField(std::size_t open, std::size_t close, std::size_t name_end,
                           std::size_t length) {
  const std::size_t start = close + 1;
  if (length > kMostValueBytes) {
    if (!in_record_) StartRecord(open);
    Damaged(kTooLong);
    pos_ = start;
    return false;
  }
  // Most values: ASCII, and read already.
  if (Have(start + length) && IsPlainAscii(std::string_view(bytes_).substr(start, length))) {
    if (!in_record_) StartRecord(open);
    field_bytes_.push_back({open + 1, name_end - open - 1, start, length, ValueText::kAscii});
    pos_ = start + length;
    return true;
  }
  ValueText text = ValueText::kAscii;
  const std::size_t end = ValueEnd(start, length, text);
  if (!in_record_) StartRecord(open);
  if (end == kNone) {
    Damaged(kCutShort);
    pos_ = bytes_.size();
    return false;
  }
  const std::string_view value(bytes_.data() + start, end - start);
  if (const std::size_t nul = value.find('\0'); nul != kNone) {
    Damaged(kNulBytes);
    pos_ = start + nul;
    return false;
  }
  field_bytes_.push_back({open + 1, name_end - open - 1, start, end - start, text});
  pos_ = end;
  return true;
}

bool AdifReader::HoldsCall() const {
  return std::any_of(field_bytes_.begin(), field_bytes_.end(), [&](const FieldBytes& field) {
    return EqualsIgnoringAsciiCase(std::string_view(bytes_).substr(field.name, field.name_size),
                                   "call");
  });
}

// Decodes the record's values into values_, all at once: a unit a byte is room enough.
void AdifReader::DecodeValues() {
  std::size_t room = 0;
  for (const FieldBytes& field : field_bytes_) room += field.value_size;
  if (values_.size() < room) values_.resize(std::max(room, 2 * values_.size()));
  std::size_t at = 0;
  for (FieldBytes& field : field_bytes_) {
    const std::string_view value(bytes_.data() + field.value, field.value_size);
    std::size_t units = 0;
    if (field.text == ValueText::kAscii) {
      CopyAscii(value, values_.data() + at);
      units = value.size();
    } else if (field.text == ValueText::kUtf8 || !fallback_) {
      units = WriteUtf8(value, values_.data() + at);
    } else {
      decoded_.clear();
      fallback_->Decode(value, true, decoded_);
      std::vector<std::uint64_t> unmapped;
      fallback_->TakeDamagedStarts(unmapped);
      units = decoded_.size();
      // A code page may make more units than bytes; the values after it still fit.
      if (values_.size() < room + units) values_.resize(room + units);
      std::copy_n(decoded_.begin(), units, values_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // The value's place in values_, in the place of its bytes.
    field.value = at;
    field.value_size = units;
    at += units;
  }
}

bool AdifReader::HandOut(const std::vector<AdifField>*& fields, int& line) {
  DecodeValues();
  fields_.clear();
  for (const FieldBytes& field : field_bytes_) {
    const std::string_view tag(bytes_.data() + field.name, field.name_size);
    if (!in_header_ || !IsHeaderOnly(tag)) {
      fields_.push_back({tag, TextView(values_.data() + field.value, field.value_size)});
    }
  }
  field_bytes_.clear();
  in_record_ = false;
  in_header_ = false;
  if (fields_.empty()) return false;
  fields = &fields_;
  line = record_line_;
  ++records_;
  return true;
}

bool AdifReader::Next(const std::vector<AdifField>*& fields, int& line) {
  if (!started_) {
    started_ = true;
    Have(kUtf8Mark.size() + 1);
    if (std::string_view(bytes_).starts_with(kUtf8Mark)) pos_ = kUtf8Mark.size();
    in_header_ = pos_ < bytes_.size() && bytes_[pos_] != '<';
  }
  for (;;) {
    // The next "<"; what stands before it is text between fields.
    // A value is mostly followed by the next tag at once.
    std::size_t open = pos_ < bytes_.size() && bytes_[pos_] == '<' ? pos_ : bytes_.find('<', pos_);
    const std::size_t gap_end = open == kNone ? bytes_.size() : open;
    // Mostly a line break or nothing: a loop here costs less than a call.
    if (in_record_ && std::find(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                bytes_.begin() + static_cast<std::ptrdiff_t>(gap_end),
                                '\0') != bytes_.begin() + static_cast<std::ptrdiff_t>(gap_end)) {
      Damaged(kNulBytes);
    }
    if (open == kNone) {
      pos_ = bytes_.size();
      if (pos_ >= slice_bytes_) Compact();
      if (ReadMore()) continue;
      if (in_record_) Damaged(kCutShort);
      return false;
    }
    pos_ = open;
    if (pos_ >= slice_bytes_) Compact();
    open = pos_;
    Have(open + kMostTagBytes);
    // The tag: a name, then a length and a type indicator where it is a field.
    std::size_t at = open + 1;
    const std::size_t last = std::min(bytes_.size(), open + kMostTagBytes);
    while (at < last && IsNameByte(bytes_[at])) ++at;
    const std::size_t name_end = at;
    std::size_t length = 0;
    std::size_t digits = 0;
    if (at < last && bytes_[at] == ':') {
      while (++at < last && IsAsciiDigit(bytes_[at]) && digits < kMostDigits) {
        length = length * 10 + static_cast<std::size_t>(bytes_[at] - '0');
        ++digits;
      }
      if (digits > 0 && at < last && bytes_[at] == ':') {
        while (++at < last && IsNameByte(bytes_[at])) {
        }
      }
    }
    const bool closed = at < last && bytes_[at] == '>';
    const bool field = closed && digits > 0 && name_end > open + 1;
    const bool bare = closed && name_end == at && name_end > open + 1;
    if (!field && !bare) {
      pos_ = open + 1;  // a "<" of the text between fields
      continue;
    }
    const std::string_view name(bytes_.data() + open + 1, name_end - open - 1);
    if (field) {
      // A second call in a record: the record before was cut short where this one starts.
      if (in_record_ && EqualsIgnoringAsciiCase(name, "call") && HoldsCall()) {
        Damaged(kCutByNext);
      }
      ReadField(open, at, name_end, length);
      continue;
    }
    pos_ = at + 1;
    if (EqualsIgnoringAsciiCase(name, "eoh")) {
      if (in_header_) {
        field_bytes_.clear();
        in_header_ = false;
        in_record_ = false;
      }
    } else if (EqualsIgnoringAsciiCase(name, "eor")) {
      if (in_record_ && HandOut(fields, line)) return true;
      in_header_ = false;
    }
  }
}

}  // namespace tavrin
