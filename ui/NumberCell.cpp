/*
 * Scans the text once from left to right, rejecting at the first character that cannot belong to a
 * number.
 */
#include "NumberCell.h"

#include "text/CodeUnit.h"

namespace tavrin::ui {

bool IsNumberCell(TextView text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
  bool digit = false;
  bool separator = false;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsAsciiDigit(c)) {
      digit = true;
    } else if ((c == u'.' || c == u',') && !separator) {
      separator = true;
    } else {
      return false;
    }
  }
  // Rejects an empty text, "-" and ".", which hold no digit.
  return digit;
}

}  // namespace tavrin::ui
