/*
 * Judges a message by its last unit alone.
 */
#include "text/FullStop.h"

namespace tavrin {

Text WithFullStop(TextView message) {
  Text text(message);
  // back() needs a non-empty text.
  if (!text.empty() && text.back() > u'.') text.push_back(u'.');
  return text;
}

}  // namespace tavrin
