#include <QAbstractItemModelTester>
#include <QTest>

#include "NumberCell.h"
#include "QsoTableModel.h"
#include "QtText.h"
#include "TestRegistry.h"

namespace tavrin::ui::test {
namespace {

QString Shown(const QsoTableModel& model, int row, int column) {
  return model.data(model.index(row, column)).toString();
}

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
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 13);
    QVERIFY(model.HasTitleRow());
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("DATE_ON"));
    QCOMPARE(model.headerData(5, Qt::Horizontal).toString(), QStringLiteral("QTH LOC"));
    QCOMPARE(model.headerData(12, Qt::Horizontal).toString(), QStringLiteral("NAME"));
    for (int column = 0; column < 13; ++column) QCOMPARE(Shown(model, 0, column), QString());
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
  }

  // The model follows RowCount, ColCount and FixedRows through every change, with the tester
  // checking its consistency after each reset.
  void FollowsCountsAndFixedRows() {
    QsoTable table;
    QsoTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const auto change = [&](auto&& apply) {
      QsoTableModel::Change bracket(model);
      apply();
    };

    change([&] {
      table.SetRowCount(4);
      table.SetColCount(15);
      table.SetCell(4, 3, u"K1ABC");
      table.SetCell(14, 1, u"x");
      table.SetCell(20, 1, u"hidden");
    });
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 15);
    QCOMPARE(Shown(model, 2, 4), QStringLiteral("K1ABC"));
    QCOMPARE(Shown(model, 0, 14), QStringLiteral("x"));
    QCOMPARE(model.headerData(14, Qt::Horizontal).toString(), QStringLiteral("SATELLITE"));
    QCOMPARE(model.ModelRow(3), 2);
    QCOMPARE(model.ModelRow(0), -1);
    QCOMPARE(model.ModelRow(4), -1);

    // A row count of 1 turns row 0 into an ordinary row for good.
    change([&] { table.SetRowCount(1); });
    QVERIFY(!model.HasTitleRow());
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(Shown(model, 0, 0), QStringLiteral("DATE_ON"));
    QVERIFY(!model.headerData(0, Qt::Horizontal).isValid());

    change([&] {
      table.SetRowCount(4);
      table.SetColCount(5);
    });
    QVERIFY(!model.HasTitleRow());
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.columnCount(), 5);
    QCOMPARE(Shown(model, 0, 4), QStringLiteral("CALLSIGN"));
    QCOMPARE(Shown(model, 3, 4), QStringLiteral("K1ABC"));
    QCOMPARE(model.ModelRow(0), 0);
  }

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
    QTest::newRow("other digits") << QString::fromUtf8("\u0663") << false;
  }

  void NumberCells() {
    QFETCH(QString, text);
    QFETCH(bool, number);
    QCOMPARE(IsNumberCell(ToText(text)), number);
  }

  void NumbersRightAlignedOthersCentred() {
    QsoTable table;
    table.SetCell(6, 1, u"14.074812");
    table.SetCell(4, 1, u"DL1XYZ");
    QsoTableModel model(table);
    QCOMPARE(Alignment(model, 0, 6), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(Alignment(model, 0, 4), int(Qt::AlignCenter));
  }
};

TAVRIN_UI_TEST(QsoTableModelTest)

}  // namespace tavrin::ui::test

#include "QsoTableModel_test.moc"
