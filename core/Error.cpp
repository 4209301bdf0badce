#include "Error.h"

#include <utility>

namespace tavrin {

Error::Error(Text message, std::optional<NamedFile> file)
    : std::runtime_error(Utf16ToUtf8(message)),
      message_(std::move(message)),
      file_(std::move(file)) {}

ConversionError::ConversionError(Text message, int row, int line)
    : Error(std::move(message)), row_(row), line_(line) {}

NothingToConvertError::NothingToConvertError() : Error(u"Nothing to convert") {}

NoQsoLinesError::NoQsoLinesError(Holds holds)
    : Error(u"List index out of bounds (0)"), holds_(holds) {}

Text NoQsoLinesError::Content() const {
  switch (holds_) {
    case Holds::kBlankLines:
      return u"holds blank lines only";
    case Holds::kNulsOnly:
      return u"holds NUL bytes only";
    case Holds::kNoLines:
      break;
  }
  return u"has no lines";
}

WriteError::WriteError(int error_number, std::string stage)
    : Error(u"Stream write error"), error_number_(error_number), stage_(std::move(stage)) {}

WriteError StreamWriteError(int error_number) { return WriteError(error_number); }

}  // namespace tavrin
