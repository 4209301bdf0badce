#pragma once

#include <filesystem>

#include "WindowPlacement.h"
#include "text/Text.h"

namespace tavrin {

// Keeps a window's position and size in one section of an ini file: restores them when the
// window is first shown and saves them when it closes, or at its destruction when the save
// at closing did not complete. A save makes the file's folder when it is missing.
class PlacementStore {
 public:
  PlacementStore(PlacementWindow& window, Text section);

  // An empty name, where no folder can hold the file, reads nothing; the save at closing then
  // says so, once, and nothing is written.
  void SetIniFileName(std::filesystem::path file) { file_ = std::move(file); }
  const std::filesystem::path& IniFileName() const noexcept { return file_; }

  // When the window is shown, before it is visible.
  void Restore();
  // When the window closes. Raises the ini file's write error; the file is then as it was.
  void SaveAtClosing();
  // When the window is destroyed; saves only when no save completed since the restore.
  void SaveAtDestruction();

  bool Saved() const noexcept { return saved_; }

 private:
  void RestorePlacement();
  void LimitMaximizedPosition();
  void Save(bool destroying);

  Text Read(TextView key, TextView fallback) const;
  Text ReadScreenKey(TextView key) const;
  int ReadInteger(TextView key, int fallback) const;
  Text ScreenKey(TextView key) const;

  PlacementWindow& window_;
  Text section_;
  std::filesystem::path file_;
  bool restored_ = false;
  bool saved_ = false;
};

}  // namespace tavrin
