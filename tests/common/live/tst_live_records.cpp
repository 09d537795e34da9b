#include "common/event_bus/collection_event.h"
#include "common/live/live_list_model.h"
#include "common/live/live_records.h"
#include "common/session/login_event.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>
#include <functional>

namespace {
FeedBeanData feedRecord(qint64 id, qint64 topicId = 7)
{
    FeedBeanData feed;
    feed.id = id;
    feed.title = QStringLiteral("条目%1").arg(id);
    feed.zols = 3;
    feed.setCollectedNum(2);
    feed.setIsCollected(false);
    feed.setReadCount(10);
    FeedBeanDataTopic topic;
    topic.id = topicId;
    topic.isSubscribedNew = false;
    feed.topic = topic;
    return feed;
}

TopicBeanData topicRecord(qint64 id, bool subscribed, qint64 count)
{
    TopicBeanData topic(id, QStringLiteral("主题%1").arg(id));
    topic.isSubscribedOld = subscribed;
    topic.subscribeCountOld = count;
    return topic;
}

LiveListModel::Rows feedRows(std::initializer_list<qint64> ids)
{
    LiveListModel::Rows rows;
    for (qint64 id : ids) {
        rows.append(LiveRecords::get().updateFeed(feedRecord(id)));
    }
    return rows;
}
} // namespace

class TestLiveRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneInstancePerIdWhileHeld()
    {
        QSharedPointer<LiveFeed> first = LiveRecords::get().shareFeed(feedRecord(101));
        // A held copy handed on later (a route argument made from a list's copy) finds the same one
        // and does not overwrite what changed meanwhile.
        first->setZols(40);
        FeedBeanData staleCopy = feedRecord(101);
        QSharedPointer<LiveFeed> second = LiveRecords::get().shareFeed(staleCopy);
        QCOMPARE(second.data(), first.data());
        QCOMPARE(second->zols(), 40);
        QCOMPARE(LiveRecords::get().feed(101).data(), first.data());

        // A fresh answer is taken in place, announced once, and a read on this device survives it.
        first->markRead();
        QSignalSpy changed(first.data(), &LiveRecord::changed);
        FeedBeanData fresh = feedRecord(101);
        fresh.zols = 41;
        QCOMPARE(LiveRecords::get().updateFeed(fresh).data(), first.data());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(first->zols(), 41);
        QVERIFY(first->isLocalRead());

        // Without an id nothing is shared.
        FeedBeanData noId;
        QVERIFY(LiveRecords::get().shareFeed(noId) != LiveRecords::get().shareFeed(noId));

        // The last holder letting go ends the instance; the id then makes a new one.
        QPointer<LiveFeed> watch = first.data();
        first.reset();
        second.reset();
        QVERIFY(LiveRecords::get().feed(101).isNull());
        QTRY_VERIFY(watch.isNull());
        QCOMPARE(LiveRecords::get().shareFeed(feedRecord(101))->zols(), 3);
    }

    void changeInPlaceIsAnnouncedOnce_data()
    {
        QTest::addColumn<std::function<void(LiveFeed &)>>("change");
        QTest::addColumn<int>("announcements");
        QTest::addColumn<QString>("after"); // zols/collected/count/read/readCount/subscribed

        using F = std::function<void(LiveFeed &)>;
        QTest::newRow("like") << F([](LiveFeed &f) { f.setZols(4); }) << 1 << "4/0/2/0/10/0";
        QTest::newRow("same like count") << F([](LiveFeed &f) { f.setZols(3); }) << 0 << "3/0/2/0/10/0";
        QTest::newRow("favourite") << F([](LiveFeed &f) { f.setCollected(true); }) << 1 << "3/1/3/0/10/0";
        QTest::newRow("favourite twice") << F([](LiveFeed &f) {
            f.setCollected(true);
            f.setCollected(true);
        }) << 1 << "3/1/3/0/10/0";
        QTest::newRow("unfavourite at 0") << F([](LiveFeed &f) {
            f.record()->setCollectedNum(0);
            f.record()->setIsCollected(true);
            f.setCollected(false);
        }) << 1 << "3/0/0/0/10/0";
        QTest::newRow("read") << F([](LiveFeed &f) { f.markRead(); }) << 1 << "3/0/2/1/10/0";
        QTest::newRow("read counted") << F([](LiveFeed &f) { f.markRead(true); }) << 1 << "3/0/2/1/11/0";
        QTest::newRow("read again") << F([](LiveFeed &f) {
            f.markRead();
            f.markRead();
        }) << 1 << "3/0/2/1/10/0";
        QTest::newRow("topic subscribed")
            << F([](LiveFeed &f) { f.setTopicSubscribed(7, true); }) << 1 << "3/0/2/0/10/1";
        QTest::newRow("other topic") << F([](LiveFeed &f) { f.setTopicSubscribed(8, true); }) << 0 << "3/0/2/0/10/0";
    }

    void changeInPlaceIsAnnouncedOnce()
    {
        QFETCH(std::function<void(LiveFeed &)>, change);
        QFETCH(int, announcements);
        QFETCH(QString, after);
        LiveFeed feed(feedRecord(5));
        QSignalSpy changed(&feed, &LiveRecord::changed);
        change(feed);
        QCOMPARE(changed.count(), announcements);
        const QString state = QStringLiteral("%1/%2/%3/%4/%5/%6")
                                  .arg(feed.zols())
                                  .arg(int(feed.isCollected()))
                                  .arg(feed.collectedNum())
                                  .arg(int(feed.isLocalRead()))
                                  .arg(feed.readCount())
                                  .arg(int(feed.record()->topic->isSubscribedValue()));
        QCOMPARE(state, after);
        // Both keys of each pair carry the value.
        QCOMPARE(feed.record()->collectedNumOld, feed.record()->collectedNumNew);
        QCOMPARE(feed.record()->isCollectedOld, feed.record()->isCollectedNew);
    }

    void subscriptionReachesTopicAndItsItemsOnce()
    {
        QSharedPointer<LiveTopic> topic = LiveRecords::get().updateTopic(topicRecord(7, false, 10));
        QSharedPointer<LiveFeed> ofTopic = LiveRecords::get().updateFeed(feedRecord(201, 7));
        QSharedPointer<LiveFeed> other = LiveRecords::get().updateFeed(feedRecord(202, 8));
        QSignalSpy topicChanged(topic.data(), &LiveRecord::changed);
        QSignalSpy otherChanged(other.data(), &LiveRecord::changed);

        LiveRecords::get().applySubscription(7, true, true);
        QVERIFY(topic->isSubscribed());
        QCOMPARE(topic->subscribeCount(), 11);
        QCOMPARE(topic->record()->subscribeCountOld, topic->record()->subscribeCountNew);
        QVERIFY(ofTopic->record()->topic->isSubscribedValue());
        QCOMPARE(topicChanged.count(), 1);
        QCOMPARE(otherChanged.count(), 0);
        QCOMPARE(LiveRecords::get().subscribedState(7), std::optional<bool>(true));

        // The same news again (the bus's echo, a 601 correction) changes nothing more.
        LiveRecords::get().applySubscription(7, true, true);
        QCOMPARE(topic->subscribeCount(), 11);
        QCOMPARE(topicChanged.count(), 1);

        // A fresh list answer that lacks the flag keeps the known state.
        TopicBeanData shortForm(7, QStringLiteral("主题7"));
        LiveRecords::get().updateTopic(shortForm);
        QVERIFY(topic->isSubscribed());
        QCOMPARE(topic->subscribeCount(), 11);

        LiveRecords::get().applySubscription(7, false, false);
        QVERIFY(!topic->isSubscribed());
        QCOMPARE(topic->subscribeCount(), 11);
        QCOMPARE(LiveRecords::get().subscribedState(99), std::nullopt);

        // An accepted change outlives the instances: rows made again from an older answer show it.
        topic.reset();
        ofTopic.reset();
        LiveRecords::get().applySubscription(7, true, false);
        QVERIFY(LiveRecords::get().updateTopic(topicRecord(7, false, 10))->isSubscribed());
        QVERIFY(LiveRecords::get().updateFeed(feedRecord(203, 7))->record()->topic->isSubscribedValue());
        // Another user: the answers count again.
        EventBusUtil::fire(LoginEvent { 0 });
        QTRY_VERIFY(!LiveRecords::get().updateTopic(topicRecord(7, false, 10))->isSubscribed());
    }

    void favouriteEventUpdatesTheLiveItemOnce()
    {
        QSharedPointer<LiveFeed> feed = LiveRecords::get().updateFeed(feedRecord(301));
        QSignalSpy changed(feed.data(), &LiveRecord::changed);
        EventBusUtil::fire(CollectionEvent { 301, true });
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(feed->isCollected());
        QCOMPARE(feed->collectedNum(), 3);
    }

    void listModelPagesInsertsAndRedrawsOnlyChangedRows()
    {
        LiveListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy finished(&model, &LiveListModel::requestFinished);

        QVERIFY(model.isFirstLoading());
        QVERIFY(model.beginRequest());
        QVERIFY(!model.beginRequest()); // busy: a second request is refused
        model.finishRefresh(feedRows({ 1, 2, 3 }), QStringLiteral("c1"), true);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.count(), 3);
        QVERIFY(!model.busy() && !model.isFirstLoading() && model.hasMore());
        QCOMPARE(model.cursor(), std::optional<QString>(QStringLiteral("c1")));
        QCOMPARE(finished.takeFirst(), (QVariantList { true, true, true }));

        // A page loaded more is inserted at the end; nothing is reset.
        QVERIFY(model.beginRequest());
        model.finishLoadMore(feedRows({ 4, 2 }), QStringLiteral("c2"), false);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(inserts.count(), 1);
        QCOMPARE(inserts.first().at(1).toInt(), 3);
        QCOMPARE(inserts.first().at(2).toInt(), 4);
        QCOMPARE(model.count(), 5);
        QCOMPARE(model.data(model.index(4), LiveListModel::RecordIdRole).toString(), QStringLiteral("2"));
        changes.clear(); // the second page's answer refreshed item 2 in place

        // One change redraws exactly the rows of that record (item 2 is shown twice).
        model.at<LiveFeed>(1)->setZols(99);
        QCOMPARE(changes.count(), 2);
        QCOMPARE(changes.at(0).at(0).value<QModelIndex>().row(), 1);
        QCOMPARE(changes.at(1).at(0).value<QModelIndex>().row(), 4);
        QCOMPARE(resets.count(), 1);

        // A failure keeps the rows.
        QVERIFY(model.beginRequest());
        model.finishFailure();
        QCOMPARE(model.count(), 5);
        QCOMPARE(finished.last(), (QVariantList { false, false, false }));

        // Removal through the model's own signals; a removed record no longer redraws anything.
        QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
        QSharedPointer<LiveFeed> second = model.at<LiveFeed>(1);
        QCOMPARE(model.removeRecord(2), 2);
        QCOMPARE(removes.count(), 2);
        QCOMPARE(model.count(), 3);
        changes.clear();
        second->setZols(100);
        QCOMPARE(changes.count(), 0);

        model.insertRecords(0, feedRows({ 9 }));
        QCOMPARE(model.rowOf(9), 0);
        model.clear();
        QCOMPARE(model.count(), 0);
    }

    void idsTravelThroughQmlAsText()
    {
        // Above 2^53: as a JavaScript number it would read 9007199254740992.
        constexpr qint64 bigId = 9007199254740993LL;
        QSharedPointer<LiveFeed> feed = LiveRecords::get().updateFeed(feedRecord(bigId));
        LiveListModel model;
        model.finishRefresh({ feed }, std::nullopt, false);

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.rootContext()->setContextProperty(
            QStringLiteral("rowRecord"), model.data(model.index(0), LiveListModel::RecordRole).value<QObject *>());
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import App.common
            QtObject {
                readonly property string idText: rowRecord.id
                readonly property var found: LiveRecords.feedById(idText)
                readonly property var zolsSeen: found ? found.zols : -1
            }
        )",
            QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        QCOMPARE(root->property("idText").toString(), QStringLiteral("9007199254740993"));
        QCOMPARE(root->property("found").value<QObject *>(), feed.data());
        QCOMPARE(LiveRecords::get().feedById(QStringLiteral("9007199254740992")), nullptr);

        // A change in place reaches the QML binding through the one instance.
        feed->setZols(12);
        QCOMPARE(root->property("zolsSeen").toInt(), 12);
        QVERIFY(QQmlEngine::objectOwnership(feed.data()) == QQmlEngine::CppOwnership);
    }
};

QTEST_MAIN(TestLiveRecords)
#include "tst_live_records.moc"
