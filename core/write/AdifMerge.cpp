#include "write/AdifMerge.h"

#include <algorithm>
#include <cstdint>

#include "text/FileError.h"
#include "write/AdifExport.h"
#include "write/AtomicFile.h"

namespace tavrin {
namespace {

// Records of QSOs are longer (WSJT-X writes about 250 bytes); a file of shorter ones makes
// the index grow as it is read.
constexpr std::uint64_t kFewestRecordBytes = 128;
constexpr std::uint64_t kMostReservedKeys = std::uint64_t{1} << 22;

// True, after noting the line, when the QSO is in none of the indexed files.
bool KeepNew(const QsoIndex& index, std::span<const AdifField> fields, int line,
             std::vector<int>& added) {
  const std::optional<QsoKey> key = KeyOfRecord(fields);
  if (key && index.Holds(*key)) return false;
  added.push_back(line);
  return true;
}

}  // namespace

Error NoAdifRecordError(const std::filesystem::path& file) {
  return NamingFileError(u"No ADIF record in \"", file, u"\"; it does not look like an ADIF file");
}

std::size_t AddToIndex(AdifReader& adif, QsoIndex& index, AdifWriter* writer) {
  // Room for the keys of a file of short records, so that the index is not copied as it grows;
  // what it does not fill is never touched, so it costs no memory.
  index.Reserve(static_cast<std::size_t>(
      std::min<std::uint64_t>(adif.FileSize() / kFewestRecordBytes, kMostReservedKeys)));
  const std::vector<AdifField>* fields = nullptr;
  int line = 0;
  std::size_t records = 0;
  while (adif.Next(fields, line)) {
    ++records;
    if (writer != nullptr) writer->Record(*fields);
    if (std::optional<QsoKey> key = KeyOfRecord(*fields)) index.Add(std::move(*key));
  }
  return records;
}

void MergeSieve::Start(AdifWriter& writer) {
  kept_ = AddToIndex(adif_, index_, &writer);
  if (kept_ == 0) throw NoAdifRecordError(file_);
  index_.Seal();
}

MergeOutcome AddMissingQsos(QsoSource& qsos, const std::filesystem::path& file,
                            const LocaleSettings& locale, const CodePage& code_page) {
  AdifReader adif(file, code_page);
  MergeSieve sieve(adif, file);
  AtomicFile merged(file);
  ExportOptions options(code_page);
  options.locale = locale;
  options.logbook_checks = false;
  options.sieve = &sieve;
  ExportAdif(qsos, merged, options).ThrowFailure();
  if (!sieve.AddedLines().empty()) merged.Commit();
  return {sieve.Kept(), sieve.AddedLines(), adif.Unread()};
}

bool MergeSieve::Keep(std::span<const AdifField> fields, int line) {
  return KeepNew(index_, fields, line, added_);
}

bool NotInSieve::Keep(std::span<const AdifField> fields, int line) {
  return KeepNew(index_, fields, line, added_);
}

bool RepeatFinder::Keep(std::span<const AdifField> fields, int line) {
  if (std::optional<QsoKey> key = KeyOfRecord(fields)) keys_.emplace_back(std::move(*key), line);
  return true;
}

}  // namespace tavrin
