#include <QTest>
#include <stdexcept>

#include "Error.h"
#include "ErrorText.h"
#include "TestRegistry.h"

namespace tavrin::ui::test {
namespace {

template <class Failure>
std::exception_ptr Thrown(Failure failure) {
  return std::make_exception_ptr(std::move(failure));
}

// A failure thrown while handling `inner`, carrying it as its nested failure.
std::exception_ptr Wrapped(const char16_t* outer, const char16_t* inner) {
  try {
    try {
      throw Error(inner);
    } catch (...) {
      std::throw_with_nested(Error(outer));
    }
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

}  // namespace

class ErrorTextTest : public QObject {
  Q_OBJECT

 private slots:
  void FailureMessages() {
    QCOMPARE(ErrorText(Thrown(Error(u"Stream write error"))), QStringLiteral("Stream write error"));
    QCOMPARE(ErrorText(Thrown(ConversionError(u"'2026-1x-28' is not a valid integer value", 3, 4))),
             QStringLiteral("'2026-1x-28' is not a valid integer value"));
    QCOMPARE(ErrorText(Thrown(Error(u"Gr\u00fc\u00dfe \u0436"))), QString::fromUtf8("Grüße ж"));
    QCOMPARE(ErrorText(Thrown(std::runtime_error("plain \xC3\xA4"))), QString::fromUtf8("plain ä"));
    QCOMPARE(ErrorText(Thrown(42)), QStringLiteral("Unknown exception"));
  }

  // The program nests no failure; one that came nested would show what was thrown last.
  void AFailureShowsItsOwnMessage() {
    QCOMPARE(ErrorText(Wrapped(u"outer", u"inner")), QStringLiteral("outer"));
    QCOMPARE(ErrorText(nullptr), QString());
  }
};

TAVRIN_UI_TEST(ErrorTextTest)

}  // namespace tavrin::ui::test

#include "ErrorText_test.moc"
