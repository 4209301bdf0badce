#include "FileError.h"

#include <cstring>
#include <system_error>

#include "text/CodePage.h"

namespace tavrin {
namespace {

bool EndsMessage(char16_t unit) {
  return unit <= u' ' || unit == u'.' || (unit >= 0x7F && unit <= 0x9F);
}

}  // namespace

Text SystemErrorText(int error_number) {
  char buffer[256] = {};
  // The GNU strerror_r returns its text, which need not be in `buffer`. The text is in the
  // locale's code page once the GUI toolkit has set the process locale.
  const char* description = strerror_r(error_number, buffer, sizeof buffer);
  Text text = CodePage::System().Decode(description == nullptr ? "" : description);
  while (!text.empty() && EndsMessage(text.back())) text.pop_back();
  return text;
}

Text FullPathText(const std::filesystem::path& file) {
  std::error_code failure;
  std::filesystem::path full = std::filesystem::absolute(file, failure);
  if (failure) full = file;
  return Utf8ToUtf16(full.lexically_normal().native());
}

Error FileError(std::string_view what, const std::filesystem::path& file, int error_number) {
  return Error(Ascii(what) + u" \"" + FullPathText(file) + u"\". " + SystemErrorText(error_number));
}

}  // namespace tavrin
