#include "ErrorText.h"

#include "Error.h"
#include "QtText.h"

namespace tavrin::ui {

QString ErrorText(const std::exception_ptr& failure) {
  if (!failure) return {};
  try {
    std::rethrow_exception(failure);
  } catch (const Error& e) {
    return ToQString(e.message());
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown exception");
  }
}

}  // namespace tavrin::ui
