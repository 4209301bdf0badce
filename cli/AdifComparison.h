#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ConvertOptions.h"
#include "Message.h"
#include "Voice.h"
#include "read/AdifReader.h"
#include "text/CodePage.h"
#include "write/AdifMerge.h"

namespace tavrin {

// What --merge and --not-in ask of a conversion: the ADIF files they name, read as the
// conversion needs them, the sieve that decides what it writes, and what is said after it.
class AdifComparison {
 public:
  explicit AdifComparison(const ConvertOptions& options) : options_(options) {}

  bool Asked() const { return !options_.merge.empty() || !options_.not_in.empty(); }

  // Opens the file of --merge and reads those of --not-in, before anything is written. Throws
  // Error, NoAdifRecordError where a file of --not-in holds no record.
  void Open(const CodePage& code_page);

  // The sieve for the conversion; null where neither option is given.
  RecordSieve* Sieve();

  // Says which records of the files could not be read, each with its file and line.
  void NoteUnread(Voice& voice) const;

  // False where --not-in found nothing new, so that nothing is written.
  bool Writes() const { return merge_ || !not_in_ || !not_in_->AddedLines().empty(); }

  // What the command did: "kept 1520 records of wsjtx_log.adi; added 14 QSOs from wsjtx.log
  // (lines 233, 240)", or what --not-in wrote.
  Message Summary(int qsos) const;

 private:
  const ConvertOptions& options_;
  std::vector<std::pair<std::string, std::unique_ptr<AdifReader>>> read_;
  std::unique_ptr<MergeSieve> merge_;
  std::unique_ptr<NotInSieve> not_in_;
};

}  // namespace tavrin
