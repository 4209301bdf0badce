/*
 * Tallies findings by kind as they arrive and merges the tallies of two conversions; the listener
 * hears single findings, not merged ones.
 */
#include "read/Findings.h"

#include <algorithm>

namespace tavrin {

void FoundLines::Add(int line) {
  if (line == last_ && count_ > 0) return;
  if (count_ < kKept) first_[count_] = line;
  ++count_;
  last_ = line;
}

void FoundLines::Add(const FoundLines& more) {
  for (const int line : more.first()) {
    if (count_ < kKept) first_[count_] = line;
    ++count_;
  }
  // Adds the lines that `more` counted but did not keep: of 8, the loop counted five and 3 remain.
  count_ += more.count_ - more.first().size();
  if (more.count_ > 0) last_ = more.last_;
}

void Findings::Add(const Finding& finding) {
  lines_[static_cast<std::size_t>(finding.kind)].Add(finding.line);
  if (finding.kind == FindingKind::kRefused || finding.kind == FindingKind::kUnheld) {
    refusing_.Add(finding.line);
  }
  if (finding.kind == FindingKind::kFailed && finding.row <= kFirstRows) ++failed_among_first_;
  if (listener_) listener_(finding);
}

void Findings::Add(const Findings& more) {
  for (std::size_t kind = 0; kind < kFindingKinds; ++kind) lines_[kind].Add(more.lines_[kind]);
  refusing_.Add(more.refusing_);
  failed_among_first_ += more.failed_among_first_;
  if (reading.encoding.empty()) reading = more.reading;
  if (!failure) failure = more.failure;
}

}  // namespace tavrin
