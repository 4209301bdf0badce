#include "Error.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <climits>
#include <utility>

namespace tavrin {
namespace {

// The message in UTF-8 for what(), each unpaired surrogate as "?" as text/ writes it
// (Utf16ToUtf8). A message is short; one longer than ICU counts is cut.
std::string Utf8Of(const std::u16string& message) {
  const auto length = static_cast<int32_t>(std::min<std::size_t>(message.size(), INT32_MAX / 3));
  std::string out(3 * static_cast<std::size_t>(length), '\0');  // no unit takes more than three
  int32_t written = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &written, message.data(), length,
                     u'?', nullptr, &status);
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(written) : 0);
  return out;
}

}  // namespace

Error::Error(std::u16string message, std::optional<NamedFile> file)
    : std::runtime_error(Utf8Of(message)), message_(std::move(message)), file_(std::move(file)) {}

ConversionError::ConversionError(std::u16string message, int row, int line)
    : Error(std::move(message)), row_(row), line_(line) {}

NothingToConvertError::NothingToConvertError() : Error(u"Nothing to convert") {}

NoQsoLinesError::NoQsoLinesError(Holds holds)
    : Error(u"List index out of bounds (0)"), holds_(holds) {}

std::u16string NoQsoLinesError::Content() const {
  switch (holds_) {
    case Holds::kBlankLines:
      return u"holds blank lines only";
    case Holds::kNulsOnly:
      return u"holds NUL bytes only";
    case Holds::kCutShortOnly:
      return u"holds only a line cut short";
    case Holds::kNoLines:
      break;
  }
  return u"has no lines";
}

WriteError::WriteError(int error_number, std::string stage)
    : Error(u"Stream write error"), error_number_(error_number), stage_(std::move(stage)) {}

WriteError StreamWriteError(int error_number) { return WriteError(error_number); }

}  // namespace tavrin
