// The ini profile layer on arbitrary "Progs.ini" bytes: reads give what writes put there,
// a write changes one line at most and nothing else, and the placement store restores what
// it saved, whatever the file held before.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Error.h"
#include "FuzzSupport.h"
#include "IniDocument.h"
#include "IniProfile.h"
#include "PlacementStore.h"
#include "WindowPlacement.h"

using namespace tavrin;

namespace {

// The names the store uses, in some of the spellings a file may hold.
const char* const kSections[] = {"TForm1", "tform1", "TFORM1", "Other"};
// CheckDocument draws its index from 0 to 9, so the bound there must follow the length of this
// table.
const char* const kKeys[] = {"FormVersion", "Flags",
                             "ShowCmd",     "PixelsPerInch",
                             "MinMaxPos",   "MinMaxPos(1920x1080)",
                             "NormPos",     "NormPos(1920x1080)",
                             "normpos",     "Visible"};

// Gives one integer or four joined by commas, such as "5" or "5,-1,0,7". Without blanks or quotes
// in it, the value loses nothing to trimming and unquoting and can be compared exactly when read
// back.
std::string PickValue(FuzzedDataProvider& provider) {
  std::string value = std::to_string(provider.ConsumeIntegral<int>());
  if (provider.ConsumeBool()) {
    for (int i = 0; i < 3; ++i) value += "," + std::to_string(provider.ConsumeIntegral<int>());
  }
  return value;
}

// The lines of a text without their line ends, sorted.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < bytes.size()) {
    std::size_t end = bytes.find('\n', begin);
    // The next start is fixed before `end` is adjusted; a last line without LF runs to the end of
    // the bytes and finishes the loop.
    const std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(begin, end - begin);
    // With line ends dropped, an unfinished "a=1" that later becomes "a=1\r\n" still counts as the
    // same line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    begin = next;
  }
  // std::set_difference in CheckDocument needs both ranges sorted.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Compares names without regard to case, and names of different length are unequal because both
// ends are passed to std::equal.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// Applies up to six edits to one document, so later edits also meet lines that earlier ones wrote.
void CheckDocument(FuzzedDataProvider& provider, const std::string& bytes) {
  IniDocument document(bytes);
  const int edits = provider.ConsumeIntegralInRange<int>(1, 6);
  for (int edit = 0; edit < edits && provider.remaining_bytes() > 0; ++edit) {
    const char* section = kSections[provider.ConsumeIntegralInRange<std::size_t>(0, 3)];
    const char* key = kKeys[provider.ConsumeIntegralInRange<std::size_t>(0, 9)];
    const std::string value = PickValue(provider);

    // Holds 4 x 10 = 40 readings, pushed in the same nested order in which the loop after the edit
    // counts `i`.
    std::vector<std::optional<std::string>> before;
    for (const char* s : kSections) {
      for (const char* k : kKeys) before.push_back(document.Value(s, k));
    }
    const std::string old_bytes = document.Bytes();
    document.SetValue(section, key, value);

    FUZZ_CHECK(document.Value(section, key) == value);
    // Every other name reads as before.
    std::size_t i = 0;
    for (const char* s : kSections) {
      for (const char* k : kKeys) {
        // Spellings of the edited name are left out: writing "NormPos" in "TForm1" may also change
        // what "normpos" in "TFORM1" reads.
        if (!(SameName(s, section) && SameName(k, key)))
          FUZZ_CHECK(document.Value(s, k) == before[i]);
        // Advances for skipped names too, or every later comparison would use the wrong reading.
        ++i;
      }
    }
    // At most one old line is gone: the one whose value changed.
    const auto old_lines = Lines(old_bytes);
    const auto new_lines = Lines(document.Bytes());
    std::vector<std::string> gone;
    std::set_difference(old_lines.begin(), old_lines.end(), new_lines.begin(), new_lines.end(),
                        std::back_inserter(gone));
    // Duplicates count one by one, so losing one of two equal lines is one line gone. Added lines
    // do not count here.
    FUZZ_CHECK(gone.size() <= 1);
    // Writing the same value again changes nothing.
    const std::string after = document.Bytes();
    document.SetValue(section, key, value);
    FUZZ_CHECK(document.Bytes() == after);
  }
}

// A window that only remembers its placement. The member is public so that CheckStore can set it
// before saving and compare it after restoring.
class FakeWindow : public PlacementWindow {
 public:
  WindowPlacement Placement() const override { return placement_; }
  void SetPlacement(const WindowPlacement& placement) override { placement_ = placement; }
  bool IsVisible() const override { return false; }
  bool IsApplicationMinimized() const override { return false; }
  PlacementPoint ScreenSize() const override { return {1920, 1080}; }
  int PixelsPerInch() const override { return 96; }
  PlacementPoint FrameSize() const override { return {8, 8}; }

  WindowPlacement placement_{0, kShowNormal, {-1, -1}, {-1, -1}, {10, 20, 540, 420}};
};

void CheckStore(FuzzedDataProvider& provider, const std::string& bytes) {
  const auto file = fuzz::ScratchFolder("tavrin-fuzz-ini") / "Progs.ini";
  {
    // The inner scope closes the stream, so the bytes are in the file before anything reads it.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // Reading through the file and parsing the bytes directly must agree, with "none" standing for a
  // missing section or key on both sides.
  FUZZ_CHECK(ReadProfileString(file, u"TForm1", u"NormPos", u"none") ==
             Utf8ToUtf16(IniDocument(bytes).Value("TForm1", "NormPos").value_or("none")));

  FakeWindow window;
  PlacementStore store(window, u"TForm1");
  store.SetIniFileName(file);
  store.Restore();
  // Set after Restore, so that the position being saved comes from the fuzz data and not from the
  // file. If the data has run out, all four numbers are equal.
  window.placement_.normal_position = {
      provider.ConsumeIntegral<int>(), provider.ConsumeIntegral<int>(),
      provider.ConsumeIntegral<int>(), provider.ConsumeIntegral<int>()};
  store.SaveAtClosing();
  FUZZ_CHECK(store.Saved());

  // A second window and store start from the defaults, so the position has to travel through the
  // file.
  FakeWindow next;
  PlacementStore again(next, u"TForm1");
  again.SetIniFileName(file);
  again.Restore();
  const PlacementRect& saved = window.placement_.normal_position;
  // A rectangle without positive width, such as left 5 and right 5, is not required to come back.
  if (saved.right > saved.left) FUZZ_CHECK(next.placement_.normal_position == saved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  // About one input in sixteen takes the slower path through real files.
  const bool through_files = provider.ConsumeIntegralInRange<int>(0, 15) == 0;
  // Drawn with a limit so that bytes can remain for the edits or the position chosen afterwards.
  const std::string bytes = provider.ConsumeRandomLengthString(4096);
  if (through_files) {
    CheckStore(provider, bytes);
  } else {
    CheckDocument(provider, bytes);
  }
  return 0;
}
