#include "ErrorText.h"

#include "Error.h"
#include "QtText.h"

namespace tavrin::ui {
namespace {

// The message with the file it names as the converter prints that name.
QString MessageText(const Error& error) {
  const TextView text = error.message();
  if (!error.file()) return ToQString(text);
  const NamedFile& file = *error.file();
  return ToQString(text.substr(0, file.at)) + ShownName(file.bytes) +
         ToQString(text.substr(file.at + file.size));
}

}  // namespace

QString ErrorText(const std::exception_ptr& failure) {
  if (!failure) return {};
  try {
    std::rethrow_exception(failure);
  } catch (const Error& e) {
    return MessageText(e);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown exception");
  }
}

}  // namespace tavrin::ui
