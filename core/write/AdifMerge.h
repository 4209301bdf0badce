#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "Error.h"
#include "convert/LocaleSettings.h"
#include "convert/SameQso.h"
#include "read/AdifReader.h"
#include "read/QsoSource.h"
#include "write/RecordSieve.h"

namespace tavrin {

// "No ADIF record in ...": an ADIF file to merge with or to compare against holds no record
// at all, such as a log or an image given by mistake.
Error NoAdifRecordError(const std::filesystem::path& file);

// Adds the QSOs of every record `adif` reads to `index`, and with `writer` writes each record,
// its fields and values as they were; returns how many records it read.
std::size_t AddToIndex(AdifReader& adif, QsoIndex& index, AdifWriter* writer = nullptr);

// Writes every record of an ADIF file first, its fields and values as they were, then only the
// QSOs that it lacks. Start throws NoAdifRecordError where the file holds no record.
class MergeSieve : public RecordSieve {
 public:
  MergeSieve(AdifReader& adif, std::filesystem::path file) : adif_(adif), file_(std::move(file)) {}

  void Start(AdifWriter& writer) override;
  bool Keep(std::span<const AdifField> fields, int line) override;

  std::size_t Kept() const { return kept_; }
  // The log lines of the QSOs added, in order.
  const std::vector<int>& AddedLines() const { return added_; }

 private:
  AdifReader& adif_;
  std::filesystem::path file_;
  QsoIndex index_;
  std::size_t kept_ = 0;
  std::vector<int> added_;
};

// What adding a source's QSOs to an ADIF file did.
struct MergeOutcome {
  std::size_t kept = 0;
  std::vector<int> added;  // the lines of the QSOs added
  std::vector<UnreadRecord> unread;
};

// Replaces `file` with every record it holds, its fields and values as they were, followed by
// the QSOs of `qsos` that it lacks; where it lacks none, the file is left as it was. Throws
// Error: the file's, the conversion's, NoAdifRecordError.
MergeOutcome AddMissingQsos(QsoSource& qsos, const std::filesystem::path& file,
                            const LocaleSettings& locale, const CodePage& code_page);

// Writes only the QSOs that none of the indexed files holds.
class NotInSieve : public RecordSieve {
 public:
  explicit NotInSieve(QsoIndex index) : index_(std::move(index)) { index_.Seal(); }

  void Start(AdifWriter&) override {}
  bool Keep(std::span<const AdifField> fields, int line) override;

  const std::vector<int>& AddedLines() const { return added_; }

 private:
  QsoIndex index_;
  std::vector<int> added_;
};

// Writes every QSO, and finds those that the log holds more than once.
class RepeatFinder : public RecordSieve {
 public:
  void Start(AdifWriter&) override {}
  bool Keep(std::span<const AdifField> fields, int line) override;

  // Each QSO that repeats an earlier one, in the order of the log.
  std::vector<RepeatedQso> Repeated() const { return RepeatedQsos(keys_); }

 private:
  std::vector<std::pair<QsoKey, int>> keys_;
};

}  // namespace tavrin
