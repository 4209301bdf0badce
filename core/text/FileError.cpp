#include "text/FileError.h"

#include <cstring>
#include <system_error>

#include "text/CodePage.h"

namespace tavrin {
namespace {

bool EndsMessage(char16_t unit) {
  return unit <= u' ' || unit == u'.' || (unit >= 0x7F && unit <= 0x9F);
}

std::string FullPath(const std::filesystem::path& file) {
  std::error_code failure;
  std::filesystem::path full = std::filesystem::absolute(file, failure);
  if (failure) full = file;
  return full.lexically_normal().native();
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

Error NamingFileError(TextView before, const std::filesystem::path& file, TextView after) {
  std::string bytes = FullPath(file);
  const Text name = Utf8ToUtf16(bytes);
  return Error(Text(before) + name + Text(after),
               NamedFile{before.size(), name.size(), std::move(bytes)});
}

Error FileError(std::string_view what, const std::filesystem::path& file, int error_number) {
  return NamingFileError(Ascii(what) + u" \"", file, u"\". " + SystemErrorText(error_number));
}

Text WriteErrorReason(const WriteError& error) {
  Text reason = Utf8ToUtf16(error.stage());
  if (error.error_number() != 0) {
    reason += (reason.empty() ? u"" : u": ") + SystemErrorText(error.error_number());
  }
  return reason;
}

}  // namespace tavrin
