#include "ErrorText.h"

#include "Error.h"
#include "QtText.h"

namespace tavrin::ui {
namespace {

struct Level {
  QString message;
  std::exception_ptr inner;
};

std::exception_ptr NestedOf(const std::exception& e) {
  const auto* nested = dynamic_cast<const std::nested_exception*>(&e);
  return nested == nullptr ? nullptr : nested->nested_ptr();
}

Level Unwrap(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const Error& e) {
    return {ToQString(e.message()), NestedOf(e)};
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
