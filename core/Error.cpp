#include "Error.h"

#include <utility>

namespace tavrin {

Error::Error(Text message)
    : std::runtime_error(Utf16ToUtf8(message)), message_(std::move(message)) {}

ConversionError::ConversionError(Text message, int row) : Error(std::move(message)), row_(row) {}

}  // namespace tavrin
