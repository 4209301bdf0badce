#include "Error.h"

#include <utility>

namespace tavrin {

Error::Error(Text message)
    : std::runtime_error(Utf16ToUtf8(message)), message_(std::move(message)) {}

ConversionError::ConversionError(Text message, int row, int line)
    : Error(std::move(message)), row_(row), line_(line) {}

NothingToConvertError::NothingToConvertError() : Error(u"Nothing to convert") {}

Error NoQsoLinesError() { return Error(u"List index out of bounds (0)"); }

Error StreamWriteError() { return Error(u"Stream write error"); }

}  // namespace tavrin
