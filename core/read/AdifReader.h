#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FileDescriptor.h"
#include "read/AdifField.h"
#include "text/CodePage.h"
#include "text/Text.h"

namespace tavrin {

class TextDecoder;

// A record of an ADIF file that could not be read, and why.
struct UnreadRecord {
  int line;  // 1-based, where the record starts
  Text reason;
  bool operator==(const UnreadRecord&) const = default;
};

// Reads the records of an ADIF file in its tagged form, as programs write it and as damage
// leaves it, a slice of bytes at a time, so that a large file never exists whole:
//   - a header (anything before <eoh>) or none (the file starts with "<"); a header that lacks
//     its <eoh> ends at the first <eor>, its own fields left out;
//   - tags in any case, type indicators ("<freq:6:N>"), anything between fields;
//   - each value in UTF-8 where it is valid UTF-8, else in the fallback code page: the code page
//     given where it is not UTF-8, else the legacy code page of the user's language, as a log's
//     lines are read; a byte-order mark is skipped;
//   - a UTF-8 value's length counted in UTF-16 code units or in bytes: where one count ends
//     inside a character or runs into the next tag and the other does not, the one that fits.
// A record cut short at the end of the file, or broken by a run of NUL bytes (a crash while the
// file was written), is not handed out but named in Unread(); reading goes on after it. The file
// is only ever read.
class AdifReader {
 public:
  static constexpr std::size_t kSliceBytes = std::size_t{1} << 18;

  // Opens the file. Throws Error "Cannot open file ...".
  AdifReader(const std::filesystem::path& file, const CodePage& code_page,
             std::size_t slice_bytes = kSliceBytes);

  // Reads an open descriptor; `file` names it in messages.
  AdifReader(FileDescriptor fd, const std::filesystem::path& file, const CodePage& code_page,
             std::size_t slice_bytes = kSliceBytes);

  ~AdifReader();
  AdifReader(const AdifReader&) = delete;
  AdifReader& operator=(const AdifReader&) = delete;

  // Sets `fields` to the next record's fields, in the order of the file, tags as written, and
  // `line` to the line where it starts; false after the last record. The fields stay valid
  // until the next call. Throws Error when the file cannot be read.
  bool Next(const std::vector<AdifField>*& fields, int& line);

  // The records that could not be read so far, in the order of the file.
  const std::vector<UnreadRecord>& Unread() const { return unread_; }

  // The records handed out so far.
  std::size_t Records() const { return records_; }

  // The size of the file where it is a regular file, else 0.
  std::uint64_t FileSize() const { return file_size_; }

 private:
  enum class ValueText { kAscii, kUtf8, kCodePage };
  // A field of the record being read, where its tag's name and its value stand in bytes_.
  struct FieldBytes {
    std::size_t name;
    std::size_t name_size;
    std::size_t value;
    std::size_t value_size;
    ValueText text;
  };

  bool ReadMore();
  bool Have(std::size_t bytes);
  int LineAt(std::size_t offset);
  void Compact();
  bool ReadField(std::size_t open, std::size_t close, std::size_t colon, std::size_t length);
  std::size_t ValueEnd(std::size_t start, std::size_t length, ValueText& text);
  bool Fits(std::size_t end);
  bool HoldsCall() const;
  void Damaged(TextView reason);
  void StartRecord(std::size_t at);
  void DecodeValues();
  bool HandOut(const std::vector<AdifField>*& fields, int& line);

  FileDescriptor fd_;
  std::filesystem::path file_;
  std::uint64_t file_size_ = 0;
  std::size_t slice_bytes_;
  // Read, from the first byte not yet used; the record being read stays in it whole, so that
  // its fields are only looked at where they stand until it ends.
  std::string bytes_;
  std::size_t pos_ = 0;  // where reading goes on in bytes_
  bool end_of_file_ = false;
  bool started_ = false;  // the byte-order mark and the header's start looked at
  bool in_header_ = false;
  std::unique_ptr<TextDecoder> fallback_;
  int line_ = 1;             // the line at counted_
  std::size_t counted_ = 0;  // bytes_ up to here have had their line breaks counted
  bool in_record_ = false;
  std::size_t record_start_ = 0;  // in bytes_
  int record_line_ = 0;
  std::vector<FieldBytes> field_bytes_;  // of the record being read
  Text values_;   // the record's values, decoded; longer than they are, as it is reused
  Text decoded_;  // a value in the fallback code page
  std::vector<AdifField> fields_;
  std::vector<UnreadRecord> unread_;
  std::size_t records_ = 0;
};

}  // namespace tavrin
