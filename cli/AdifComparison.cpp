/*
 * Builds the sieve that picks the records a conversion writes, and words the outcome afterwards.
 * Open comes first, since Sieve, NoteUnread and Summary use what it creates; the conversion then
 * runs with the sieve, whose added lines Summary reports. The readers stay in read_ so that
 * NoteUnread can still ask them once the conversion is over.
 */
#include "AdifComparison.h"

#include "Results.h"
#include "read/FindingWords.h"
#include "read/Findings.h"
#include "text/Counted.h"

namespace tavrin {
namespace {

// "(line 233)", "(lines 233, 240)", or nothing where there are none.
Text InBrackets(const std::vector<int>& lines) {
  FoundLines found;
  for (const int line : lines) found.Add(line);
  return found.empty() ? Text() : u" (" + LinesText(found) + u")";
}

// "wsjtx_log.adi", "a.adi, b.adi and c.adi".
Message FileList(const std::vector<std::string>& files) {
  Message list;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // For three files, i = 1 puts a comma and i = 2, the last, puts "and"; two files get only
    // "and".
    if (i > 0) list << (i + 1 == files.size() ? u" and " : u", ");
    list.Name(files[i]);
  }
  return list;
}

}  // namespace

void AdifComparison::Open(const CodePage& code_page) {
  if (!options_.merge.empty()) {
    // The reader is held by pointer, so its address stays the same even if read_ moves its
    // elements.
    read_.emplace_back(options_.merge, std::make_unique<AdifReader>(options_.merge, code_page));
    merge_ = std::make_unique<MergeSieve>(*read_.back().second, options_.merge);
    return;
  }
  if (options_.not_in.empty()) return;
  QsoIndex index;
  for (const std::string& file : options_.not_in) {
    read_.emplace_back(file, std::make_unique<AdifReader>(file, code_page));
    // Checked file by file: one without records throws even if the others have some, and not_in_
    // stays null.
    if (AddToIndex(*read_.back().second, index) == 0) throw NoAdifRecordError(file);
  }
  not_in_ = std::make_unique<NotInSieve>(std::move(index));
}

RecordSieve* AdifComparison::Sieve() {
  if (merge_) return merge_.get();
  return not_in_.get();
}

void AdifComparison::NoteUnread(Voice& voice) const {
  for (const auto& [file, reader] : read_) {
    for (const UnreadRecord& unread : reader->Unread()) {
      voice.Say(Message().Name(file)
                << u":" << Number(static_cast<std::size_t>(unread.line)) << u": " << unread.reason);
    }
  }
}

// Needs a sieve from Open: without --merge, not_in_ is dereferenced unchecked. `qsos` counts the
// whole log, added QSOs included.
Message AdifComparison::Summary(int qsos) const {
  const Message log = Shown(options_.log, u"standard input");
  if (merge_) {
    const std::vector<int>& added = merge_->AddedLines();
    return Message(u"kept ") << Counted(merge_->Kept(), u"record", u"records") << u" of "
                             << Message().Name(options_.merge) << u"; added "
                             << (added.empty() ? Text(u"no QSO")
                                               : Counted(added.size(), u"QSO", u"QSOs"))
                             << u" from " << log << InBrackets(added);
  }
  const std::vector<int>& added = not_in_->AddedLines();
  // With 1534 QSOs in the log and 14 added, the files already held 1520.
  const std::size_t held = static_cast<std::size_t>(qsos) - added.size();
  // Writes() is false in this same case, so the caller neither commits the file nor copies the
  // spool.
  if (added.empty()) {
    return Message(u"nothing new: ")
           << FileList(options_.not_in) << u" hold" << Plural(options_.not_in.size(), u"s", u"")
           << u" all " << Counted(held, u"QSO", u"QSOs") << u" of " << log << u"; nothing written";
  }
  return Message(u"wrote ") << Counted(added.size(), u"new QSO", u"new QSOs") << u" of " << log
                            << InBrackets(added) << u" to "
                            << Shown(options_.output, u"standard output") << u"; "
                            << FileList(options_.not_in) << u" hold"
                            << Plural(options_.not_in.size(), u"s", u"") << u" the other "
                            << Number(held);
}

}  // namespace tavrin
