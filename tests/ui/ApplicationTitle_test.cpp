/*
 * Checks the title made from an executable's path: the part after the last "/", up to its first
 * dot, with the first character kept and the rest in lower case. QTest runs the test slot once for
 * each row of its _data slot.
 */
#include <QTest>

#include "ApplicationTitle.h"
#include "TavrinApplication.h"
#include "TestRegistry.h"

namespace tavrin::ui::test {

class ApplicationTitleTest : public QObject {
  Q_OBJECT

 private slots:
  void TitleFromExecutablePath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("program") << "/usr/bin/Tavrin"
                             << "Tavrin";
    QTest::newRow("upper case") << "/opt/tools/CONVERT.EXE"
                                << "Convert";
    QTest::newRow("cut at first dot") << "/opt/tools/my.tool.exe"
                                      << "my";
    // Cutting the whole path at its first dot would give "tools", so the folder has to go first.
    QTest::newRow("dot in folder only") << "/opt/tools.d/TAVRIN"
                                        << "Tavrin";
    QTest::newRow("first stays lower") << "/usr/bin/tavrin"
                                       << "tavrin";
    QTest::newRow("no folder") << "LOGVIEW"
                               << "Logview";
    // Nothing stands before the dot, so the title is empty.
    QTest::newRow("leading dot") << "/home/u/.hidden"
                                 << "";
    QTest::newRow("non-ASCII") << QString::fromUtf8("/opt/ÉCOLE.bin") << QString::fromUtf8("École");
    // This first character takes two UTF-16 units in a QString; it must stay whole while BC
    // becomes bc.
    QTest::newRow("first beyond BMP")
        << QString::fromUtf8("/opt/\U0001D400BC") << QString::fromUtf8("\U0001D400bc");
    // Only "/" separates folders here; a backslash belongs to the name.
    QTest::newRow("backslash") << "/opt/A\\B"
                               << "A\\b";
  }

  void TitleFromExecutablePath() {
    // QFETCH finds a column by name and type, so both must match addColumn.
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitle(path), title);
  }

  void RunningApplicationTakesItsTitleFromItsExecutable() {
    QCOMPARE(TavrinApplication::Instance()->Title(), QStringLiteral("tavrin_ui_tests"));
  }
};

TAVRIN_UI_TEST(ApplicationTitleTest)

}  // namespace tavrin::ui::test

#include "ApplicationTitle_test.moc"
