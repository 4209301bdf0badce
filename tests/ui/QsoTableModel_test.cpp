/*
 * Checks what a view would get from QsoTableModel: row and column counts, titles, cell texts and
 * alignment. The model reads a QsoTable that the test owns, so the table is declared first and
 * outlives it. Once a model exists, the table is changed only within a QsoTableModel::Change,
 * while Qt's model tester watches. IsNumberCell is checked on its own, text by text.
 */
#include <QAbstractItemModelTester>
#include <QTest>
#include <vector>

#include "NumberCell.h"
#include "QsoTableModel.h"
#include "QtText.h"
#include "TestRegistry.h"

namespace tavrin::ui::test {
namespace {

// A cell for which the model returns an invalid QVariant also reads as an empty string, so this
// does not tell an empty cell from one without data.
QString Shown(const QsoTableModel& model, int row, int column) {
  return model.data(model.index(row, column)).toString();
}

// No alignment at all reads as 0, which equals none of the values the tests expect.
int Alignment(const QsoTableModel& model, int row, int column) {
  return model.data(model.index(row, column), Qt::TextAlignmentRole).toInt();
}

}  // namespace

class QsoTableModelTest : public QObject {
  Q_OBJECT

 private slots:
  void FreshTableShowsTitlesAndOneEmptyRow() {
    QsoTable table;
    QsoTableModel model(table);
    // In QtTest mode an inconsistency the tester finds fails the running test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 13);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("DATE_ON"));
    QCOMPARE(model.headerData(5, Qt::Horizontal).toString(), QStringLiteral("QTH LOC"));
    QCOMPARE(model.headerData(12, Qt::Horizontal).toString(), QStringLiteral("NAME"));
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
    for (int column = 0; column < 13; ++column) QCOMPARE(Shown(model, 0, column), QString());
    // Column 6 holds a frequency in a filled row, but an empty cell is no number and so stays
    // centred.
    QCOMPARE(Alignment(model, 0, 6), int(Qt::AlignCenter));
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
  }

  // The model follows the table through every change, one QSO a row and as many columns as the
  // widest, with the tester checking its consistency after each reset.
  void FollowsTheTableThroughEveryChange() {
    QsoTable table;
    QsoTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The bracket is destroyed only after apply() has returned, so the whole change, even of
    // several rows, falls within its lifetime.
    const auto change = [&](auto&& apply) {
      QsoTableModel::Change bracket(model);
      apply();
    };
    // Fifteen cells, only the last filled, so this row sets the column count to 15.
    const std::vector<TextView> wide = {u"", u"", u"", u"", u"", u"", u"", u"",
                                        u"", u"", u"", u"", u"", u"", u"x"};
    const std::vector<TextView> call = {u"", u"", u"", u"", u"K1ABC"};
    const std::vector<TextView> widest(21, u"w");

    change([&] {
      table.AddRow(wide);
      table.AddRow({});
      table.AddRow(call);
    });
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 15);
    QCOMPARE(Shown(model, 2, 4), QStringLiteral("K1ABC"));
    QCOMPARE(Shown(model, 0, 14), QStringLiteral("x"));
    // Row 1 was added with no cells at all: columns it lacks must read as empty, not fail.
    QCOMPARE(Shown(model, 1, 14), QString());
    QCOMPARE(model.headerData(14, Qt::Horizontal).toString(), QStringLiteral("SATELLITE"));

    // Columns past the named ones have no title.
    change([&] { table.AddRow(widest); });
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.columnCount(), 21);
    // Titles end at index 16, so a row of 21 cells leaves columns 17 to 20 untitled.
    QCOMPARE(model.headerData(16, Qt::Horizontal).toString(), QStringLiteral("FREQ_RX"));
    QCOMPARE(model.headerData(17, Qt::Horizontal).toString(), QString());
    QCOMPARE(Shown(model, 3, 20), QStringLiteral("w"));
    QCOMPARE(Shown(model, 2, 20), QString());

    // A table that has lost its QSOs shows the one empty row again.
    change([&] { table = QsoTable(); });
    // The assignment empties the same object the model was built on. The columns fall from 21 to
    // 13, the least a table shows, not to 0.
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 13);
    QCOMPARE(Shown(model, 0, 4), QString());
  }

  // A number is an optional sign and digits with at most one separator, point or comma, which may
  // lead or trail. At least one digit is needed, so "-" and "." fail.
  void NumberCells_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::newRow("frequency") << "14.074812" << true;
    QTest::newRow("report") << "-12" << true;
    QTest::newRow("plus report") << "+05" << true;
    QTest::newRow("power") << "25" << true;
    QTest::newRow("leading separator") << ".5" << true;
    QTest::newRow("comma separator") << "7,074" << true;
    QTest::newRow("trailing separator") << "5." << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("sign only") << "-" << false;
    QTest::newRow("separator only") << "." << false;
    QTest::newRow("date") << "2026-11-28" << false;
    QTest::newRow("time") << "17:02:15" << false;
    QTest::newRow("two separators") << "1.2.3" << false;
    QTest::newRow("exponent") << "1e5" << false;
    QTest::newRow("blank") << " 5" << false;
    QTest::newRow("mode") << "FT8" << false;
    // U+0663 is a digit in Unicode but not in ASCII, and must not count.
    QTest::newRow("other digits") << QString::fromUtf8("\u0663") << false;
  }

  void NumberCells() {
    QFETCH(QString, text);
    QFETCH(bool, number);
    QCOMPARE(IsNumberCell(ToText(text)), number);
  }

  void NumbersRightAlignedOthersCentred() {
    QsoTable table;
    table.AddRow(std::vector<TextView>{u"", u"", u"", u"", u"DL1XYZ", u"", u"14.074812"});
    QsoTableModel model(table);
    // The call in column 4 contains a digit yet stays centred: the whole cell must be a number.
    QCOMPARE(Alignment(model, 0, 6), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(Alignment(model, 0, 4), int(Qt::AlignCenter));
  }
};

TAVRIN_UI_TEST(QsoTableModelTest)

}  // namespace tavrin::ui::test

#include "QsoTableModel_test.moc"
