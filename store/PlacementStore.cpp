#include "PlacementStore.h"

#include <sys/stat.h>

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "Error.h"
#include "IniProfile.h"
#include "text/Counted.h"

namespace tavrin {
namespace {

constexpr TextView kFormVersion = u"FormVersion";
constexpr TextView kFlags = u"Flags";
constexpr TextView kShowCmd = u"ShowCmd";
constexpr TextView kPixelsPerInch = u"PixelsPerInch";
constexpr TextView kMinMaxPos = u"MinMaxPos";
constexpr TextView kNormPos = u"NormPos";
constexpr TextView kVisible = u"Visible";

// A whole decimal number with an optional sign, filling the text; nothing otherwise.
std::optional<int> ParseWholeNumber(TextView text) {
  std::string ascii;
  for (const char16_t unit : text) {
    if (unit > 0x7F) return std::nullopt;
    ascii.push_back(static_cast<char>(unit));
  }
  std::string_view digits = ascii;
  if (digits.starts_with('+')) {
    digits.remove_prefix(1);
    if (digits.starts_with('-')) return std::nullopt;
  }
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// The runs of characters between commas and blanks.
std::vector<TextView> SplitWords(TextView text) {
  std::vector<TextView> words;
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t begin = text.find_first_not_of(u", ", position);
    if (begin == TextView::npos) break;
    std::size_t end = text.find_first_of(u", ", begin);
    if (end == TextView::npos) end = text.size();
    words.push_back(text.substr(begin, end - begin));
    position = end;
  }
  return words;
}

// Word `index` of the words read as a whole number, or `fallback`.
int WordOr(const std::vector<TextView>& words, std::size_t index, int fallback) {
  if (index >= words.size()) return fallback;
  return ParseWholeNumber(words[index]).value_or(fallback);
}

// Makes the missing folders of `folder`, private to the user as the XDG rules ask. A folder
// that cannot be made is left for the first write to report as the file's write error.
void MakeFolders(const std::filesystem::path& folder) {
  std::error_code error;
  if (folder.empty() || std::filesystem::exists(folder, error) || error) return;
  MakeFolders(folder.parent_path());
  ::mkdir(folder.c_str(), 0700);
}

Text FourNumbers(int a, int b, int c, int d) {
  return Number(a) + u',' + Number(b) + u',' + Number(c) + u',' + Number(d);
}

}  // namespace

PlacementStore::PlacementStore(PlacementWindow& window, Text section)
    : window_(window), section_(std::move(section)) {}

void PlacementStore::Restore() {
  saved_ = false;
  if (!file_.empty() && ReadInteger(kFormVersion, 0) >= 0) RestorePlacement();
  restored_ = true;
  LimitMaximizedPosition();
}

void PlacementStore::RestorePlacement() {
  WindowPlacement placement = window_.Placement();
  if (!window_.IsVisible()) placement.show_command = kShowHidden;
  placement.flags = ReadInteger(kFlags, placement.flags);

  bool found = false;
  const Text min_max = ReadScreenKey(kMinMaxPos);
  if (!min_max.empty()) {
    found = true;
    const auto words = SplitWords(min_max);
    placement.min_position = {WordOr(words, 0, 0), WordOr(words, 1, 0)};
    placement.max_position = {WordOr(words, 2, 0), WordOr(words, 3, 0)};
  }
  const Text normal = ReadScreenKey(kNormPos);
  if (!normal.empty()) {
    found = true;
    const auto words = SplitWords(normal);
    PlacementRect& rect = placement.normal_position;
    const PlacementRect current = rect;
    rect.left = WordOr(words, 0, current.left);
    rect.top = WordOr(words, 1, current.top);
    rect.right = WordOr(words, 2, current.right);
    rect.bottom = WordOr(words, 3, current.bottom);
  }
  const int pixels_per_inch = window_.PixelsPerInch();
  if (ReadInteger(kPixelsPerInch, pixels_per_inch) != pixels_per_inch) found = false;

  if (found && placement.normal_position.right > placement.normal_position.left) {
    window_.SetPlacement(placement);
  }
}

// Keeps a maximized window's frame just off the screen's edges.
void PlacementStore::LimitMaximizedPosition() {
  WindowPlacement placement = window_.Placement();
  const PlacementPoint frame = window_.FrameSize();
  placement.max_position = {-frame.x, -frame.y};
  if (!window_.IsVisible()) placement.show_command = kShowHidden;
  window_.SetPlacement(placement);
}

void PlacementStore::SaveAtClosing() { Save(false); }

void PlacementStore::SaveAtDestruction() {
  if (!saved_) Save(true);
}

// Every key goes into one replacement of the file: a close costs one write, and a failure
// leaves the file as it was instead of a placement half saved.
void PlacementStore::Save(bool destroying) {
  if (!restored_) return;
  if (file_.empty()) {
    // Said once: the save at destruction would fail the same way.
    saved_ = true;
    throw Error(u"Unable to write to Progs.ini (neither XDG_CONFIG_HOME nor HOME names a folder)");
  }
  MakeFolders(file_.parent_path());
  WindowPlacement placement = window_.Placement();
  if (window_.IsApplicationMinimized()) placement.show_command = kShowMinimized;
  const Text flags = Number(placement.flags);
  const Text show_command = Number(placement.show_command);
  const Text pixels_per_inch = Number(window_.PixelsPerInch());
  const Text min_max = FourNumbers(placement.min_position.x, placement.min_position.y,
                                   placement.max_position.x, placement.max_position.y);
  const PlacementRect& rect = placement.normal_position;
  const Text normal = FourNumbers(rect.left, rect.top, rect.right, rect.bottom);
  const Text screen_min_max = ScreenKey(kMinMaxPos);
  const Text screen_normal = ScreenKey(kNormPos);
  const ProfileEntry entries[] = {
      {kFormVersion, u"0"},
      {kFlags, flags},
      {kShowCmd, show_command},
      {kPixelsPerInch, pixels_per_inch},
      {screen_min_max, min_max},
      {kMinMaxPos, min_max},
      {screen_normal, normal},
      {kNormPos, normal},
      {kVisible, destroying ? u"1" : u"0"},
  };
  WriteProfileStrings(file_, section_, entries);
  saved_ = true;
}

Text PlacementStore::Read(TextView key, TextView fallback) const {
  return ReadProfileString(file_, section_, key, fallback);
}

// The value under the key with the screen suffix, or else under the plain key.
Text PlacementStore::ReadScreenKey(TextView key) const {
  Text value = Read(ScreenKey(key), u"");
  return value.empty() ? Read(key, u"") : value;
}

int PlacementStore::ReadInteger(TextView key, int fallback) const {
  return ParseWholeNumber(Read(key, Number(fallback))).value_or(fallback);
}

Text PlacementStore::ScreenKey(TextView key) const {
  const PlacementPoint screen = window_.ScreenSize();
  return Text(key) + u'(' + Number(screen.x) + u'x' + Number(screen.y) + u')';
}

}  // namespace tavrin
