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
  void FullStopRule_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("letter") << "'24:00' is not a valid time"
                            << "'24:00' is not a valid time.";
    QTest::newRow("digit") << "code 5"
                           << "code 5.";
    QTest::newRow("colon") << "Reason:"
                           << "Reason:.";
    QTest::newRow("question mark") << "Why?"
                                   << "Why?.";
    QTest::newRow("slash") << "/tmp/"
                           << "/tmp/.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("parenthesis") << "List index out of bounds (0)"
                                 << "List index out of bounds (0)";
    QTest::newRow("apostrophe") << "'x'"
                                << "'x'";
    QTest::newRow("quotation mark") << "\"x\""
                                    << "\"x\"";
    QTest::newRow("exclamation mark") << "Stop!"
                                      << "Stop!";
    QTest::newRow("hyphen") << "a-"
                            << "a-";
    QTest::newRow("comma") << "a,"
                           << "a,";
    QTest::newRow("blank") << "a "
                           << "a ";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("non-ASCII letter")
        << QString::fromUtf8("Fehler ä") << QString::fromUtf8("Fehler ä.");
    QTest::newRow("beyond BMP") << QString::fromUtf8("x \U0001F600")
                                << QString::fromUtf8("x \U0001F600.");
  }

  void FullStopRule() {
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(ErrorBoxText(message), text);
  }

  void FailureMessages() {
    QCOMPARE(FailureMessage(Thrown(Error(u"Stream write error"))),
             QStringLiteral("Stream write error"));
    QCOMPARE(
        FailureMessage(Thrown(ConversionError(u"'2026-1x-28' is not a valid integer value", 3))),
        QStringLiteral("'2026-1x-28' is not a valid integer value"));
    QCOMPARE(FailureMessage(Thrown(Error(u"Gr\u00fc\u00dfe \u0436"))),
             QString::fromUtf8("Grüße ж"));
    QCOMPARE(FailureMessage(Thrown(std::runtime_error("plain \xC3\xA4"))),
             QString::fromUtf8("plain ä"));
    QCOMPARE(FailureMessage(Thrown(42)), QStringLiteral("Unknown exception"));
  }

  void InnermostNonEmptyMessageWins() {
    QCOMPARE(FailureMessage(Wrapped(u"outer", u"inner")), QStringLiteral("inner"));
    QCOMPARE(FailureMessage(Wrapped(u"outer", u"")), QStringLiteral("outer"));
  }
};

TAVRIN_UI_TEST(ErrorTextTest)

}  // namespace tavrin::ui::test

#include "ErrorText_test.moc"
