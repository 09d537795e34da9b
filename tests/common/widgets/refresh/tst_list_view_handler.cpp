#include "common/widgets/refresh/qz_list_view_handler.h"

#include <QAbstractItemModelTester>
#include <QJSEngine>
#include <QtTest>

class TestListViewHandler : public QObject
{
    Q_OBJECT

private slots:
    void mapping_data();
    void mapping();
    void counts();
    void pastTheEndStopsAtLastSection();
    void modelContract();
    void qmlFunctionCounts();
};

namespace {
QList<int> kRows { 2, 0, 3 };

void configure(QZListViewHandler &handler, bool header, bool sectionHeaders, const QList<int> &rows)
{
    handler.setHasHeader(header);
    handler.setHasSectionHeader(sectionHeaders);
    handler.setSectionCount(int(rows.size()));
    handler.setRowCountOf([rows](int s) { return s >= 0 && s < rows.size() ? rows.at(s) : 0; });
}
} // namespace

void TestListViewHandler::mapping_data()
{
    QTest::addColumn<bool>("header");
    QTest::addColumn<bool>("sectionHeaders");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("paths");
    // Sections of 2, 0 and 3 rows in every row.
    QTest::newRow("header and section headers")
        << true << true << 9
        << QStringList { "IndexPath(section:0,row:0,type:IndexPathType.Header,index:0)",
               "IndexPath(section:0,row:0,type:IndexPathType.sectionHeader,index:1)",
               "IndexPath(section:0,row:0,type:IndexPathType.row,index:2)",
               "IndexPath(section:0,row:1,type:IndexPathType.row,index:3)",
               "IndexPath(section:1,row:0,type:IndexPathType.sectionHeader,index:4)",
               "IndexPath(section:2,row:0,type:IndexPathType.sectionHeader,index:5)",
               "IndexPath(section:2,row:0,type:IndexPathType.row,index:6)",
               "IndexPath(section:2,row:1,type:IndexPathType.row,index:7)",
               "IndexPath(section:2,row:2,type:IndexPathType.row,index:8)" };
    QTest::newRow("rows only: the empty section is passed over")
        << false << false << 5
        << QStringList { "IndexPath(section:0,row:0,type:IndexPathType.row,index:0)",
               "IndexPath(section:0,row:1,type:IndexPathType.row,index:1)",
               "IndexPath(section:2,row:0,type:IndexPathType.row,index:2)",
               "IndexPath(section:2,row:1,type:IndexPathType.row,index:3)",
               "IndexPath(section:2,row:2,type:IndexPathType.row,index:4)" };
    QTest::newRow("header without section headers")
        << true << false << 6
        << QStringList { "IndexPath(section:0,row:0,type:IndexPathType.Header,index:0)",
               "IndexPath(section:0,row:0,type:IndexPathType.row,index:1)",
               "IndexPath(section:0,row:1,type:IndexPathType.row,index:2)",
               "IndexPath(section:2,row:0,type:IndexPathType.row,index:3)",
               "IndexPath(section:2,row:1,type:IndexPathType.row,index:4)",
               "IndexPath(section:2,row:2,type:IndexPathType.row,index:5)" };
}

void TestListViewHandler::mapping()
{
    QFETCH(bool, header);
    QFETCH(bool, sectionHeaders);
    QFETCH(int, count);
    QFETCH(QStringList, paths);
    QZListViewHandler handler;
    configure(handler, header, sectionHeaders, kRows);
    QCOMPARE(handler.allItemCount(), count);
    QStringList got;
    for (int i = 0; i < handler.allItemCount(); ++i) {
        got << handler.indexPathFromIndex(i).toString();
    }
    QCOMPARE(got, paths);
}

void TestListViewHandler::counts()
{
    QZListViewHandler handler;
    configure(handler, false, true, kRows);
    QCOMPARE(handler.countBySection(1), 1);
    QCOMPARE(handler.amountBySection(0), 3);
    QCOMPARE(handler.amountBySection(2), 8);

    configure(handler, false, false, {});
    QCOMPARE(handler.allItemCount(), 0); // nothing at all: the wrapper shows its empty view
    configure(handler, true, true, {});
    QCOMPARE(handler.allItemCount(), 1); // a header alone is not empty
}

void TestListViewHandler::pastTheEndStopsAtLastSection()
{
    QZListViewHandler handler;
    int asked = 0;
    handler.setSectionCount(2);
    handler.setRowCountOf([&asked](int) {
        ++asked;
        return 0;
    });
    const IndexPath path = handler.indexPathFromIndex(5);
    QCOMPARE(path.section, 1);
    QVERIFY(asked < 10);
}

void TestListViewHandler::modelContract()
{
    QZListViewHandler handler;
    QAbstractItemModelTester tester(&handler, QAbstractItemModelTester::FailureReportingMode::QtTest);
    configure(handler, true, true, kRows);
    QCOMPARE(handler.rowCount(), 9);
    QCOMPARE(handler.data(handler.index(5), QZListViewHandler::TypeRole).toInt(), int(IndexPathType::SectionHeader));
    QCOMPARE(handler.data(handler.index(8), QZListViewHandler::RowRole).toInt(), 2);
    QCOMPARE(handler.data(handler.index(8), QZListViewHandler::SectionRole).toInt(), 2);
    handler.reload();
}

void TestListViewHandler::qmlFunctionCounts()
{
    QJSEngine engine;
    QZListViewHandler handler;
    handler.setSectionCount(3);
    handler.setHasSectionHeader(true);
    handler.setRowCountOfFunction(engine.evaluate(QStringLiteral("(function(s) { return [2, 0, 3][s]; })")));
    QCOMPARE(handler.allItemCount(), 8);
}

QTEST_MAIN(TestListViewHandler)
#include "tst_list_view_handler.moc"
