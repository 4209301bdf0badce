#include "read/FieldsToColumns.h"

#include <algorithm>

#include "read/LogLayout.h"
#include "read/PropagationMode.h"

namespace tavrin {
namespace {

constexpr std::size_t kAfterNameWithSatellite = kSatelliteFields - kPropMode;
constexpr std::size_t kAfterNameWithPropMode = kPropModeFields - kPropMode;

bool AllEmpty(const std::vector<TextView>& fields, std::size_t from) {
  return std::all_of(fields.begin() + static_cast<std::ptrdiff_t>(from), fields.end(),
                     [](TextView field) { return field.empty(); });
}

// How many of the fields at the end of a line of more fields than its layout are those that
// WSJT-X writes after NAME: a propagation mode where one stands, else the fields WSJT-X leaves
// empty.
std::size_t FieldsAfterName(const std::vector<TextView>& fields) {
  const std::size_t n = fields.size();
  const bool satellite = n > kSatelliteFields;
  const bool prop_mode = n > kPropModeFields;
  if (satellite && IsPropagationMode(fields[n - kAfterNameWithSatellite])) {
    return kAfterNameWithSatellite;
  }
  if (prop_mode && IsPropagationMode(fields[n - kAfterNameWithPropMode])) {
    return kAfterNameWithPropMode;
  }
  if (satellite && AllEmpty(fields, n - kAfterNameWithSatellite)) return kAfterNameWithSatellite;
  if (prop_mode && fields[n - kAfterNameWithPropMode].empty()) return kAfterNameWithPropMode;
  return 0;
}

bool FitsItsLayout(const std::vector<TextView>& fields) {
  if (fields.size() <= kClassicFields) return true;
  return IsWsjtxLayout(fields.size()) && IsPropModeInPlace(fields);
}

}  // namespace

FieldsToColumns::FieldsToColumns() { columns_.reserve(kSatelliteFields); }

const std::vector<TextView>& FieldsToColumns::Columns(TextView line,
                                                      const std::vector<TextView>& fields) {
  joined_ = !FitsItsLayout(fields);
  if (!joined_) return fields;
  const std::size_t name = fields.size() - 1 - FieldsAfterName(fields);
  first_joined_ = kComment;
  last_joined_ = name - 1;
  // The fields are views into the line, so the comment is the line from its first field to
  // its last, commas and blanks included.
  const TextView first = fields[first_joined_];
  const TextView last = fields[last_joined_];
  const auto begin = static_cast<std::size_t>(first.data() - line.data());
  const auto end = static_cast<std::size_t>(last.data() - line.data()) + last.size();
  columns_.assign(fields.begin(), fields.begin() + kComment);
  // Where every field joined is empty, the commas between them were typed by no one.
  const bool typed =
      std::any_of(fields.begin() + kComment, fields.begin() + static_cast<std::ptrdiff_t>(name),
                  [](TextView field) { return !field.empty(); });
  columns_.push_back(typed ? line.substr(begin, end - begin) : TextView());
  columns_.insert(columns_.end(), fields.begin() + static_cast<std::ptrdiff_t>(name), fields.end());
  return columns_;
}

}  // namespace tavrin
