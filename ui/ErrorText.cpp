#include "ErrorText.h"

#include "Error.h"
#include "QtText.h"

namespace tavrin::ui {
namespace {

struct Level {
  QString message;
  std::exception_ptr inner;
};

// The message with the file it names as the converter prints that name.
QString MessageText(const Error& error) {
  const TextView text = error.message();
  if (!error.file()) return ToQString(text);
  const NamedFile& file = *error.file();
  return ToQString(text.substr(0, file.at)) + ShownName(file.bytes) +
         ToQString(text.substr(file.at + file.size));
}

std::exception_ptr NestedOf(const std::exception& e) {
  const auto* nested = dynamic_cast<const std::nested_exception*>(&e);
  return nested == nullptr ? nullptr : nested->nested_ptr();
}

Level Unwrap(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const Error& e) {
    return {MessageText(e), NestedOf(e)};
  } catch (const std::exception& e) {
    return {QString::fromUtf8(e.what()), NestedOf(e)};
  } catch (const std::nested_exception& e) {
    return {QString(), e.nested_ptr()};
  } catch (...) {
    return {QStringLiteral("Unknown exception"), nullptr};
  }
}

}  // namespace

QString FailureMessage(const std::exception_ptr& failure) {
  if (!failure) return {};
  Level level = Unwrap(failure);
  const QString outer = level.message;
  while (level.inner) level = Unwrap(level.inner);
  return level.message.isEmpty() ? outer : level.message;
}

}  // namespace tavrin::ui
