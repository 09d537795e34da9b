/*
 * Checks the handler that presents a sectioned list as one flat list model, with an optional list
 * header and optional section headers between the rows. Row counts reach it in three ways: a C++
 * function, a JavaScript function, or one item model per section. The first tests compare flat
 * positions with section and row; the later ones record the model signals and check that each
 * change arrives as an insert, a removal or a data change at the right flat position, or as a
 * reset where that is expected. Several tests attach QAbstractItemModelTester, which watches the
 * handler's signals during every change.
 */
#include "common/widgets/refresh/qz_list_view_handler.h"

#include <QAbstractItemModelTester>
#include <QJSEngine>
#include <QSignalSpy>
#include <QStandardItemModel>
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
    void sectionModelsTellWhatChanged_data();
    void sectionModelsTellWhatChanged();
    void countFunctionChanges_data();
    void countFunctionChanges();
};

namespace {
// The empty section in the middle is the hard case: with section headers it still takes one
// position, without them none, and the next section must keep its number 2.
QList<int> kRows { 2, 0, 3 };

void configure(QZListViewHandler &handler, bool header, bool sectionHeaders, const QList<int> &rows)
{
    handler.setHasHeader(header);
    handler.setHasSectionHeader(sectionHeaders);
    handler.setSectionCount(int(rows.size()));
    // The counts are captured by value, so the function still works after configure() has
    // returned. Sections outside the list answer 0 instead of reading past its end.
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
    // With both kinds of header the sum is 1 for the list header, then 1 + 2, 1 + 0 and 1 + 3 for
    // the sections, which makes 9.
    QCOMPARE(handler.allItemCount(), count);
    QStringList got;
    for (int i = 0; i < handler.allItemCount(); ++i) {
        // The text holds section, row, type and flat index at once, so one comparison covers the
        // whole mapping and a failure shows the first path that differs.
        got << handler.indexPathFromIndex(i).toString();
    }
    QCOMPARE(got, paths);
}

void TestListViewHandler::counts()
{
    QZListViewHandler handler;
    configure(handler, false, true, kRows);
    // countBySection() is the size of one section with its header, here 1 for the empty one.
    // amountBySection() adds up through the given section: 3 after the first, 3 + 1 + 4 = 8 after
    // the last.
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
    // Both sections are empty and have no headers, so position 5 can never be found. Counting the
    // calls shows that the search gives up at the last section instead of asking on.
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
    // The tester is attached before the handler is filled, so it also checks the signals sent
    // while the sections are set up. In QtTest mode a broken model rule fails the test.
    QAbstractItemModelTester tester(&handler, QAbstractItemModelTester::FailureReportingMode::QtTest);
    configure(handler, true, true, kRows);
    QCOMPARE(handler.rowCount(), 9);
    // Flat position 5 is the header of section 2, after the list header, three positions of
    // section 0 and one of section 1. Position 8 is the last row, 2 of section 2.
    QCOMPARE(handler.data(handler.index(5), QZListViewHandler::TypeRole).toInt(), int(IndexPathType::SectionHeader));
    QCOMPARE(handler.data(handler.index(8), QZListViewHandler::RowRole).toInt(), 2);
    QCOMPARE(handler.data(handler.index(8), QZListViewHandler::SectionRole).toInt(), 2);
    // Nothing is compared after this call; the attached tester checks the signals it sends.
    handler.reload();
}

void TestListViewHandler::qmlFunctionCounts()
{
    // The engine is declared before the handler and so is destroyed after it, which keeps the
    // JavaScript function valid for as long as the handler exists.
    QJSEngine engine;
    QZListViewHandler handler;
    handler.setSectionCount(3);
    handler.setHasSectionHeader(true);
    handler.setRowCountOfFunction(engine.evaluate(QStringLiteral("(function(s) { return [2, 0, 3][s]; })")));
    QCOMPARE(handler.allItemCount(), 8);
}

namespace {
// A section's list model: one text per row under the role "record".
class RecordModel : public QAbstractListModel
{
public:
    // The handler is not told this number; roleNames() ties it to the name "record".
    static constexpr int kRecord = Qt::UserRole + 7;
    explicit RecordModel(QStringList records)
        : m_records(std::move(records))
    {
    }
    // A list has no children, so a valid parent must answer 0 rows.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_records.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == kRecord && index.isValid() ? QVariant(m_records.at(index.row())) : QVariant();
    }
    QHash<int, QByteArray> roleNames() const override { return { { kRecord, "record" } }; }
    void insert(int row, const QStringList &records)
    {
        // The last row is inclusive: two records at row 2 announce 2 to 3. The list must not be
        // empty, or last would come before first. The announcement has to precede the change to
        // the data.
        beginInsertRows({}, row, row + int(records.size()) - 1);
        for (int i = 0; i < records.size(); ++i) {
            m_records.insert(row + i, records.at(i));
        }
        endInsertRows();
    }
    void remove(int row)
    {
        beginRemoveRows({}, row, row);
        m_records.removeAt(row);
        endRemoveRows();
    }
    void resetTo(const QStringList &records)
    {
        beginResetModel();
        m_records = records;
        endResetModel();
    }
    void change(int row, const QString &record)
    {
        // The text is replaced before the signal, so whoever reads the row on dataChanged gets the
        // new record.
        m_records[row] = record;
        Q_EMIT dataChanged(index(row), index(row), { kRecord });
    }

private:
    QStringList m_records;
};

// What the view was told: inserts and removals at their flat rows, record changes, resets.
struct ViewLog {
    QStringList events;
    // Call it once the handler is set up, so that only later changes are recorded. The connections
    // keep a pointer to this log, so it must stay in place while the handler changes.
    void watch(QZListViewHandler &handler)
    {
        QObject::connect(
            &handler, &QAbstractItemModel::rowsInserted, &handler, [this](const QModelIndex &, int first, int last) {
                // Both ends are inclusive: "+3..4" stands for two new rows.
                events << QStringLiteral("+%1..%2").arg(first).arg(last);
            });
        QObject::connect(
            &handler, &QAbstractItemModel::rowsRemoved, &handler, [this](const QModelIndex &, int first, int last) {
                events << QStringLiteral("-%1..%2").arg(first).arg(last);
            });
        QObject::connect(
            &handler, &QAbstractItemModel::modelReset, &handler, [this] { events << QStringLiteral("reset"); });
        QObject::connect(&handler, &QAbstractItemModel::dataChanged, &handler,
            [this](const QModelIndex &from, const QModelIndex &, const QList<int> &roles) {
                // Changes to other roles are left out, so rows that merely learn a new row number
                // do not show up in the log.
                if (roles.contains(QZListViewHandler::RecordRole)) {
                    events << QStringLiteral("changed %1").arg(from.row());
                }
            });
    }
};

// Every row as "section:row=record", from the roles the view reads.
QStringList rowsOf(const QZListViewHandler &handler)
{
    QStringList out;
    for (int i = 0; i < handler.rowCount(); ++i) {
        const QModelIndex at = handler.index(i);
        // Headers are skipped, so the same expected rows hold with and without section headers.
        if (handler.data(at, QZListViewHandler::TypeRole).toInt() == IndexPathType::Row) {
            out << QStringLiteral("%1:%2=%3")
                       .arg(handler.data(at, QZListViewHandler::SectionRole).toInt())
                       .arg(handler.data(at, QZListViewHandler::RowRole).toInt())
                       .arg(handler.data(at, QZListViewHandler::RecordRole).toString());
        }
    }
    return out;
}
} // namespace

// Each section's model: a page appended, a row inserted, a row removed, a section refreshed
// (reset) and one row changed reach the view as inserts, removals and one change at the flat
// positions, never as a reset of the whole list; the list header and the other section stay, and
// the rows after a change know their new row.
void TestListViewHandler::sectionModelsTellWhatChanged_data()
{
    QTest::addColumn<bool>("sectionHeaders");
    QTest::addColumn<QStringList>("events");
    // With the list header at 0, the rows a, b, x, y start at 1 to 4. Appending c and d gives
    // +3..4, z in front +1..1, and removing a -2..2. Then x and y lie at 5 and 6: the refresh
    // removes both and inserts w at 5.
    QTest::newRow("rows only") << false << QStringList { "+3..4", "+1..1", "-2..2", "-5..6", "+5..5", "changed 1" };
    QTest::newRow("section headers") << true
                                     << QStringList { "+4..5", "+2..2", "-3..3", "-7..8", "+7..7", "changed 2" };
}

void TestListViewHandler::sectionModelsTellWhatChanged()
{
    QFETCH(bool, sectionHeaders);
    QFETCH(QStringList, events);
    // Both models are declared before the handler and so outlive it.
    RecordModel first({ "a", "b" });
    RecordModel second({ "x", "y" });
    QZListViewHandler handler;
    QAbstractItemModelTester tester(&handler, QAbstractItemModelTester::FailureReportingMode::QtTest);
    handler.setHasHeader(true);
    handler.setHasSectionHeader(sectionHeaders);
    handler.setSectionCount(2);
    handler.setSectionModels({ QVariant::fromValue<QObject *>(&first), QVariant::fromValue<QObject *>(&second) });
    QCOMPARE(rowsOf(handler), QStringList({ "0:0=a", "0:1=b", "1:0=x", "1:1=y" }));

    ViewLog log;
    log.watch(handler);
    first.insert(2, { "c", "d" }); // a page loaded
    first.insert(0, { "z" });
    first.remove(1);
    QCOMPARE(rowsOf(handler), QStringList({ "0:0=z", "0:1=b", "0:2=c", "0:3=d", "1:0=x", "1:1=y" }));
    second.resetTo({ "w" }); // the second section refreshed
    first.change(0, "zz");
    QCOMPARE(rowsOf(handler), QStringList({ "0:0=zz", "0:1=b", "0:2=c", "0:3=d", "1:0=w" }));
    QCOMPARE(log.events, events);
    // The count worked out from the sections must still agree with the rows announced to the view
    // after all these changes.
    QCOMPARE(handler.allItemCount(), handler.rowCount());
}

// A page with a count function says what happened: rows appended at section ends are inserted,
// rows put in or taken out where it says; a shrink it calls an append, or a refresh, starts over.
void TestListViewHandler::countFunctionChanges_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QStringList>("events");
    // A list header, then sections without headers.
    QTest::newRow("appended to both") << QList<int> { 2, 1 } << QList<int> { 4, 3 } << "appended"
                                      << QStringList { "+3..4", "+6..7" };
    QTest::newRow("appended to the last")
        << QList<int> { 2, 1 } << QList<int> { 2, 5 } << "appended" << QStringList { "+4..7" };
    QTest::newRow("nothing new") << QList<int> { 2, 1 } << QList<int> { 2, 1 } << "appended" << QStringList {};
    // One section has fewer rows than before, so this cannot be an append, and the whole list is
    // reset although the other section grew.
    QTest::newRow("shrunk: starts over") << QList<int> { 2, 1 } << QList<int> { 1, 3 } << "appended"
                                         << QStringList { "reset" };
    // The numbers are section, first row and count. Row 1 of section 0 lies at flat position 2,
    // after the list header and row 0, so two rows give +2..3.
    QTest::newRow("inserted in between") << QList<int> { 2, 1 } << QList<int> { 4, 1 } << "insert 0 1 2"
                                         << QStringList { "+2..3" };
    QTest::newRow("removed") << QList<int> { 3, 1 } << QList<int> { 1, 1 } << "remove 0 0 2" << QStringList { "-1..2" };
    QTest::newRow("refresh") << QList<int> { 2, 1 } << QList<int> { 2, 1 } << "reload" << QStringList { "reset" };
}

void TestListViewHandler::countFunctionChanges()
{
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    QFETCH(QString, call);
    QFETCH(QStringList, events);
    QList<int> rows = before;
    QZListViewHandler handler;
    QAbstractItemModelTester tester(&handler, QAbstractItemModelTester::FailureReportingMode::QtTest);
    handler.setHasHeader(true);
    handler.setSectionCount(int(rows.size()));
    // Captured by reference on purpose: assigning to rows below changes what the function answers
    // without the handler hearing of it.
    handler.setRowCountOf([&rows](int s) { return rows.value(s); });
    ViewLog log;
    log.watch(handler);
    rows = after;
    // Until the page says so, the view keeps the counts it was told.
    QCOMPARE(handler.rowCount(), 1 + before.at(0) + before.at(1));
    const QStringList words = call.split(' ');
    if (words[0] == "appended") {
        handler.reloadAppended();
    } else if (words[0] == "insert") {
        handler.insertSectionRows(words[1].toInt(), words[2].toInt(), words[3].toInt());
    } else if (words[0] == "remove") {
        handler.removeSectionRows(words[1].toInt(), words[2].toInt(), words[3].toInt());
    } else {
        handler.reload();
    }
    QCOMPARE(log.events, events);
    QCOMPARE(handler.rowCount(), 1 + after.at(0) + after.at(1));
    // The last flat row must know its place in its section even when rows were put in or taken out
    // before it. Every table row leaves at least one row in section 1.
    QCOMPARE(handler.data(handler.index(handler.rowCount() - 1), QZListViewHandler::RowRole).toInt(), after.at(1) - 1);
}

QTEST_MAIN(TestListViewHandler)
#include "tst_list_view_handler.moc"
