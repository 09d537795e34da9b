// The display texts that records make for the feed cells, the topic header and the comment rows,
// at the count and time boundaries. Run in two time zones (one with a clock change the day before
// "now"), like the formatting they build on.
#include "common/utils/time_util.h"
#include "model/comment/comment_bean.h"
#include "model/comment/topic_comment_bean.h"
#include "model/feed/feed_bean_data.h"
#include "model/generated/json/base/json_convert_engine.h"
#include "model/topic/topic_bean_data.h"

#include <QtTest>

Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

qint64 localMs(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime).toMSecsSinceEpoch();
}

// "Now" is 2024-03-11 12:00 local time, a day after the US clock change.
void nowAtNoon()
{
    const qint64 now = localMs(2024, 3, 11, 12, 0);
    TimeUtil::setDeviceClockForTest([now] { return now; });
}

const std::optional<qint64> none;

} // namespace

class TestRecordTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { nowAtNoon(); }
    void cleanup() { TimeUtil::resetForTest(); }

    // The time of the list: display time on a topic page and the home subscription feed, push time
    // elsewhere; each in that page's style.
    void feedShowTime_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<std::optional<qint64>>("pushTime");
        QTest::addColumn<std::optional<qint64>>("displayTime");
        QTest::addColumn<QString>("text");
        using P = CurrentPage;
        const qint64 today = localMs(2024, 3, 11, 8, 5);
        const qint64 yesterday = localMs(2024, 3, 10, 23, 59);
        const qint64 lastYear = localMs(2023, 12, 31, 23, 59);
        QTest::newRow("default: push time, today")
            << int(P::defaultPage) << std::optional(today) << std::optional(lastYear) << "今天 08:05";
        QTest::newRow("default: push time in seconds")
            << int(P::defaultPage) << std::optional(today / 1000) << none << "今天 08:05";
        QTest::newRow("topic page: display time, other year")
            << int(P::topicDetailPage) << std::optional(today) << std::optional(lastYear) << "2023年12月31日";
        QTest::newRow("home feed: display time of yesterday 23:59")
            << int(P::homeSubscribeFeedPage) << std::optional(today) << std::optional(yesterday) << "3月10日";
        QTest::newRow("collection: push time of yesterday")
            << int(P::myCollection) << std::optional(yesterday) << none << "昨天 23:59";
        QTest::newRow("topic page without a display time: empty")
            << int(P::topicDetailPage) << std::optional(today) << none << "";
        QTest::newRow("no time at all: empty") << int(P::defaultPage) << none << none << "";
    }
    void feedShowTime()
    {
        QFETCH(int, page);
        QFETCH(std::optional<qint64>, pushTime);
        QFETCH(std::optional<qint64>, displayTime);
        QFETCH(QString, text);
        FeedBeanData feed;
        feed.pushTimeOld = pushTime;
        feed.displayTime = displayTime;
        feed.currentPage = CurrentPage(page);
        QCOMPARE(feed.formatShowTimeInCurrentPage(), text);
        QCOMPARE(QVariant::fromValue(feed).value<FeedBeanData>().formatShowTimeInCurrentPage(), text);
    }

    // Made once: a later change of the page kind or the times leaves the text.
    void feedShowTimeIsKept()
    {
        FeedBeanData feed;
        feed.pushTimeNew = localMs(2024, 3, 11, 8, 5);
        feed.displayTime = localMs(2023, 12, 31, 23, 59);
        QCOMPARE(feed.formatShowTimeInCurrentPage(), QStringLiteral("今天 08:05"));
        feed.currentPage = CurrentPage::topicDetailPage;
        feed.pushTimeNew = localMs(2024, 1, 2, 9, 7);
        QCOMPARE(feed.formatShowTimeInCurrentPage(), QStringLiteral("今天 08:05"));
        // Read through QML's property as well.
        const QMetaObject &meta = FeedBeanData::staticMetaObject;
        const QMetaProperty property = meta.property(meta.indexOfProperty("formatShowTimeInCurrentPage"));
        QCOMPARE(property.readOnGadget(&feed).toString(), QStringLiteral("今天 08:05"));
    }

    // The relative time of the display time (events), and the same rule for comment rows.
    void relativeTimes_data()
    {
        QTest::addColumn<std::optional<qint64>>("time");
        QTest::addColumn<QString>("text");
        const qint64 noon = localMs(2024, 3, 11, 12, 0);
        QTest::newRow("2m59s ago") << std::optional(noon - 179000) << "刚刚";
        QTest::newRow("3 min ago") << std::optional(noon - 180000) << "3分钟前";
        QTest::newRow("60 min ago") << std::optional(noon - 3600000) << "1小时前";
        QTest::newRow("today 00:01") << std::optional(localMs(2024, 3, 11, 0, 1)) << "11小时前";
        QTest::newRow("yesterday 09:05") << std::optional(localMs(2024, 3, 10, 9, 5)) << "昨天 9:05";
        QTest::newRow("other year") << std::optional(localMs(2023, 12, 31, 23, 59)) << "2023年12月31日 23:59";
        QTest::newRow("none: empty") << none << "";
    }
    void relativeTimes()
    {
        QFETCH(std::optional<qint64>, time);
        QFETCH(QString, text);
        FeedBeanData feed;
        feed.displayTime = time;
        QCOMPARE(feed.formatEventDayHourMinuteTime(), text);

        nlohmann::ordered_json comment = { { "comment_id", 1 }, { "user", { { "userId", 2 } } } };
        nlohmann::ordered_json reply = { { "id", "r" }, { "user", { { "userId", 2 } } } };
        if (time) {
            comment["create_time"] = *time;
            reply["createTime"] = *time;
        }
        CommentBean feedComment;
        feedComment.fromJson(comment);
        TopicCommentBean topicComment;
        topicComment.fromJson(reply);
        QCOMPARE(feedComment.showTime(), text);
        QCOMPARE(topicComment.showTime(), text);

        // Kept once made, as the list scrolls on for hours.
        TimeUtil::setDeviceClockForTest([] { return localMs(2024, 3, 20, 12, 0); });
        QCOMPARE(feed.formatEventDayHourMinuteTime(), text);
        QCOMPARE(feedComment.showTime(), text);
        QCOMPARE(topicComment.showTime(), text);
    }

    // Count texts of the cells and the topic header, made anew on every call.
    void counts_data()
    {
        QTest::addColumn<std::optional<qint64>>("count");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("subscribers");
        QTest::newRow("none") << none << ""
                              << "0人订阅";
        QTest::newRow("0") << std::optional<qint64>(0) << "0"
                           << "0人订阅";
        QTest::newRow("9999") << std::optional<qint64>(9999) << "9999"
                              << "9999人订阅";
        QTest::newRow("10000") << std::optional<qint64>(10000) << "1万"
                               << "1万人订阅";
        QTest::newRow("12345") << std::optional<qint64>(12345) << "1.2万"
                               << "1.2万人订阅";
        QTest::newRow("99999999") << std::optional<qint64>(99999999) << "10000万"
                                  << "10000万人订阅";
        QTest::newRow("100000000") << std::optional<qint64>(100000000) << "1亿"
                                   << "1亿人订阅";
    }
    void counts()
    {
        QFETCH(std::optional<qint64>, count);
        QFETCH(QString, text);
        QFETCH(QString, subscribers);
        FeedBeanData feed;
        feed.zols = count;
        feed.commentNumOld = count; // the combined getters take the old key too
        feed.collectedNumNew = count;
        QCOMPARE(feed.zolShow(), text);
        QCOMPARE(feed.commentShow(), text);
        QCOMPARE(feed.collectShow(), text);
        QCOMPARE(feed.memoZolShow, std::optional<QString>(text));
        feed.zols = 5;
        QCOMPARE(feed.zolShow(), QStringLiteral("5"));

        TopicBeanData topic;
        topic.subscribeCountOld = count;
        QCOMPARE(topic.displaySubscribeCount(), subscribers);
    }

    // The read history's named arguments set their fields; everything else starts empty.
    void namedArguments()
    {
        const FeedBeanData feed(
            { .id = 7, .title = QStringLiteral("标题"), .pushTimeNew = 1700000000000, .zols = 3, .isLocalRead = true });
        QCOMPARE(feed.id, std::optional<qint64>(7));
        QCOMPARE(feed.title, std::optional<QString>(QStringLiteral("标题")));
        QCOMPARE(feed.pushTimeNew, std::optional<qint64>(1700000000000));
        QCOMPARE(feed.zols, std::optional<qint64>(3));
        QCOMPARE(feed.isLocalRead, std::optional<bool>(true));
        QVERIFY(!feed.url && !feed.topics && !feed.commentNumNew && !feed.memoShowTime);
        QCOMPARE(feed.currentPage, CurrentPage::defaultPage);
        QCOMPARE(FeedBeanData(FeedBeanData::Args {}).isLocalRead, std::optional<bool>(false));
        // A new record writes false under "isLocalRead", the memo texts never.
        const auto json = FeedBeanData(FeedBeanData::Args {}).toJson();
        QCOMPARE(json.at("isLocalRead"), nlohmann::ordered_json(false));
        QVERIFY(!json.contains("memoShowTime"));
    }
};

QTEST_GUILESS_MAIN(TestRecordTexts)
#include "tst_record_texts.moc"
