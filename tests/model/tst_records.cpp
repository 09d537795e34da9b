// The feed, topic, comment and vote records: key order, pairs, derived values and a page round trip.

#include "json_test_support.h"
#include "model/comment/comment_bean.h"
#include "model/comment/topic_comment_bean.h"
#include "model/feed/feed_bean_data.h"
#include "model/feed/feed_pages.h"
#include "model/generated/json/base/json_convert_engine.h"
#include "model/topic/subscription_beans.h"
#include "model/topic/topic_classify.h"
#include "model/topic/topic_pages.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QtTest>

using Json = nlohmann::ordered_json;

using namespace JsonTestSupport;

// Feeds short JSON texts to the records, then checks what their getters return and what toJson()
// writes back. Several getters also store what they found, so the order of calls inside a test
// matters: toJson() before a getter shows the data as parsed, toJson() after it shows the value
// copied to the new key. Slots whose names end in _data fill a table, and Qt Test runs the slot of
// the same name once per row. The tests build their own records and share one piece of state, the
// UI ratio source, which is put back after each run. The last test takes a whole page from a
// fixture through write, read and write.
class TestRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test and each data row, also after a failure, so the ratio of 2.0 set in
    // displaySizesAreFixedOnFirstUse() can't reach tests that expect widths based on 240.
    void cleanup() { FeedMediaScale::setUiRatioSource({}); }

    // Fixes both the set of keys and their order: ordered_json keeps insertion order, and the
    // lists are compared as sequences. Both spellings of a pair are written even when the record
    // is empty, so a new, dropped or moved key fails here.
    void feedItemWritesItsFiftyFourKeysInOrder()
    {
        const Json written = FeedBeanData().toJson();
        const QStringList expected = QStringLiteral(
            "topic source id id_str idStr title text images videos url type renderStyles render_styles content_type "
            "contentType like_type likeType read_type readType displayTime read_count readCount push_time pushTime "
            "is_read isRead read_time readTime share_url shareUrl tags highlight_field highlightField zols "
            "highlight_style highlightStyle original_url originalUrl share_info shareInfo collected_num collectedNum "
            "is_collected isCollected comment_num commentNum topics desc params scheme icon kind feeds isLocalRead")
                                         .split(u' ');
        QCOMPARE(keysOf(written), expected);
        for (auto it = written.begin(); it != written.end(); ++it) {
            // The one key with a default of its own. The others have to be present with a null
            // value, not left out.
            if (it.key() == "isLocalRead")
                QCOMPARE(it.value(), Json(false));
            else
                QVERIFY2(it.value().is_null(), it.key().c_str());
        }
    }

    // Like the feed item's key test, but with one value parsed first, to show what parsing does to
    // the other half of a pair.
    void topicWritesItsThirtyNineKeysInOrder()
    {
        TopicBeanData topic;
        topic.fromJson(parse(R"({"isSubscribed": true})"));
        const Json written = topic.toJson();
        const QStringList expected = QStringLiteral(
            "id title description icon cover is_subscribed isSubscribed push_type pushType push_choice pushChoice "
            "subscribe_count subscribeCount status sources kind recent_feeds recentFeeds wechat_mini_program "
            "weChatMiniProgram share_url shareUrl date latest_feed_time latestFeedTime total_content totalContent "
            "weekly_update weeklyUpdate feeds createTime displayTime pv creator highlightStyle highlightField "
            "subscribedAvatars comments author")
                                         .split(u' ');
        QCOMPARE(keysOf(written), expected);
        QCOMPARE(written["isSubscribed"], Json(true));
        // Parsing fills just the spelling that was sent. The two halves come together later,
        // through a setter or a getter, not in fromJson().
        QVERIFY(written["is_subscribed"].is_null());
        // The two times are plain numbers, so an absent one is written as 0 where the other absent
        // fields give null.
        QCOMPARE(written["createTime"], Json(0));
        QCOMPARE(written["displayTime"], Json(0));
        QVERIFY(written["author"].is_null());
    }

    // How a getter picks between the old and the new spelling: the new one wins if present,
    // otherwise the old one is used and also stored under the new key.
    void feedItemPairs()
    {
        FeedBeanData only;
        only.fromJson(parse(R"({"content_type": 1, "read_count": "7", "share_info": {"share_url": "s"}})"));
        // Has to come before the first contentType() call, which fills this key.
        QVERIFY(only.toJson()["contentType"].is_null());
        QCOMPARE(only.contentType(), 1);
        QVERIFY(only.isPic());
        QCOMPARE(only.toJson()["contentType"], Json(1)); // the getter kept the old value in the new field
        // The count was sent as the text "7"; number fields accept digits in a string.
        QCOMPARE(only.readCount(), 7);
        QCOMPARE(only.shareInfo()->shareUrl(), QStringLiteral("s"));
        // The copy made by the nested shareUrl() call shows up in the outer record's output, so
        // shareInfo() gives access to the stored object and not to a detached copy.
        QCOMPARE(only.toJson()["shareInfo"]["shareUrl"], Json("s"));

        FeedBeanData both;
        both.fromJson(parse(R"({"content_type": 0, "contentType": 2, "type": 1})"));
        // With 0 under the old key and 2 under the new one, the result is 2.
        QCOMPARE(both.contentType(), 2);
        QVERIFY(both.isVideo());
        QVERIFY(both.isSubscribeShowBigVideoStyle());
        // Pure text is content type 0, but an absent type must not be taken for 0.
        QVERIFY(!FeedBeanData().isPureText());

        // Setters write both spellings at once, so a reader of either key sees the new value.
        FeedBeanData set;
        set.setCommentNum(3);
        set.setCollectedNum(4);
        set.setReadCount(5);
        set.setReadTime(6);
        set.setIsCollected(true);
        set.setRenderStyles(IntList { 1 });
        // Const, so operator[] can't add a key that is missing: the names asked for below must be
        // ones that toJson() writes.
        const Json w = set.toJson();
        for (const char *key : { "comment_num", "commentNum" })
            QCOMPARE(w[key], Json(3));
        for (const char *key : { "collected_num", "collectedNum" })
            QCOMPARE(w[key], Json(4));
        for (const char *key : { "read_count", "readCount" })
            QCOMPARE(w[key], Json(5));
        for (const char *key : { "read_time", "readTime" })
            QCOMPARE(w[key], Json(6));
        for (const char *key : { "is_collected", "isCollected" })
            QCOMPARE(w[key], Json(true));
        QCOMPARE(w["render_styles"], parse("[1]"));
        // The style list [1] set above is what makes this a video detail; a record without styles
        // is not one, as renderStylesSkipUnreadableCells() checks.
        QVERIFY(set.isVideoDetail());
    }

    // The copy runs from new to old without looking at whether the new value exists. Here
    // contentType 9 replaces content_type 1, while the seven other old values are wiped because
    // their new keys were not sent. Calling it on a record that has just the old keys therefore
    // loses those values.
    void updateFeedNewToOldCopiesEvenAbsentValues()
    {
        FeedBeanData feed;
        feed.fromJson(parse(R"({"content_type": 1, "like_type": 2, "read_type": 3, "read_count": 4, "push_time": 5,
            "is_read": 1, "read_time": 6, "share_url": "s", "contentType": 9, "collected_num": 8})"));
        feed.updateFeedNewToOld();
        const Json w = feed.toJson();
        QCOMPARE(w["content_type"], Json(9));
        for (const char *key :
            { "like_type", "read_type", "read_count", "push_time", "is_read", "read_time", "share_url" })
            QVERIFY2(w[key].is_null(), key);
        QCOMPARE(w["collected_num"], Json(8)); // not one of the eight pairs
    }

    // A cell that can't be read as a number keeps its place as null, so ["x", "1", 2] is written
    // back as [null,1,2]. renders() leaves the null out and gives 1 and 2.
    void renderStylesSkipUnreadableCells()
    {
        FeedBeanData feed;
        feed.fromJson(parse(R"({"render_styles": ["x", "1", 2]})"));
        QVERIFY(feed.isVideoDetail());
        QCOMPARE(*feed.renders(), (QList<qint64> { 1, 2 }));
        QCOMPARE(feed.toJson()["render_styles"], parse("[null,1,2]"));
        FeedBeanData none;
        QVERIFY(!none.isVideoDetail());
        // No list at all is reported as absent, not as an empty list.
        QVERIFY(!none.renders());
    }

    // Content type 1 takes the image's thumbnail, or its url if there is no thumbnail; type 2
    // takes the video's cover. A missing or empty list gives empty text instead of an error.
    void displayUrl_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("url");
        QTest::newRow("picture thumbnail") << R"({"content_type":1,"images":[{"url":"u","thumbnail":"t"}]})"
                                           << "t";
        QTest::newRow("picture url only") << R"({"content_type":1,"images":[{"url":"u"}]})"
                                          << "u";
        QTest::newRow("picture empty list") << R"({"content_type":1,"images":[]})"
                                            << "";
        QTest::newRow("picture no list") << R"({"content_type":1})"
                                         << "";
        QTest::newRow("video old cover") << R"({"contentType":2,"videos":[{"cover_url":"c"}]})"
                                         << "c";
        // The image is there on purpose: a text item must not show it.
        QTest::newRow("text") << R"({"contentType":0,"images":[{"url":"u"}]})"
                              << "";
    }

    void displayUrl()
    {
        QFETCH(QString, json);
        QFETCH(QString, url);
        FeedBeanData feed;
        feed.fromJson(Json::parse(json.toStdString()));
        QCOMPARE(feed.displayUrlText(), url);
        // Both forms of the getter must agree, also when one is called after the other on the same
        // record.
        QCOMPARE(feed.displayUrl(), url);
    }

    // Width over height is snapped to 1.34, 1.0 or 0.75. The rows sit on the edges: 1340/1000 just
    // reaches 1.34, while 1339/1000 falls back to 1.0. 700/1000 is raised to 0.75, the narrowest
    // shape.
    void imageRatio_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<double>("whr");
        QTest::newRow("1340x1000") << R"({"width":1340,"height":1000})" << 1.34;
        QTest::newRow("1339x1000") << R"({"width":1339,"height":1000})" << 1.0;
        QTest::newRow("1000x1000") << R"({"width":1000,"height":1000})" << 1.0;
        QTest::newRow("750x1000") << R"({"width":750,"height":1000})" << 0.75;
        QTest::newRow("700x1000") << R"({"width":"700","height":"1000"})" << 0.75;
        // An absent height is not the same as a zero one: this gives 1.0, the next row 1.34.
        QTest::newRow("no height") << R"({"width":700})" << 1.0;
        // In floating point 700/0 is infinite, which counts as the widest shape.
        QTest::newRow("zero height") << R"({"width":700,"height":0})" << 1.34;
        // 0/0 is not a number and compares false with any limit; the expected result is the square
        // shape.
        QTest::newRow("zero by zero") << R"({"width":0,"height":0})" << 1.0;
    }

    void imageRatio()
    {
        QFETCH(QString, json);
        QFETCH(double, whr);
        FeedBeanDataImage image;
        image.fromJson(Json::parse(json.toStdString()));
        QCOMPARE(image.whr(), whr);
        // Without a ratio source the width is 240, so the height follows from the snapped ratio
        // and not from the real one: 700x1000 gives 240 / 0.75 = 320.
        QCOMPARE(image.uiHeight(), 240 / whr);
    }

    // Videos have two shapes, 1.78 and 0.75, and no square. 1000x1000 already counts as landscape,
    // 900x1000 is upright, and missing or zero sizes fall to landscape.
    void videoRatio_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<double>("whr");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("1920x1080") << R"({"width":1920,"height":1080})" << 1.78 << true;
        QTest::newRow("1080x1920") << R"({"width":1080,"height":1920})" << 0.75 << false;
        QTest::newRow("1000x1000") << R"({"width":1000,"height":1000})" << 1.78 << true;
        QTest::newRow("1200x1000") << R"({"width":1200,"height":1000})" << 1.78 << true;
        QTest::newRow("900x1000") << R"({"width":900,"height":1000})" << 0.75 << false;
        QTest::newRow("no sizes") << R"({})" << 1.78 << true;
        QTest::newRow("zero height") << R"({"width":10,"height":0})" << 1.78 << true;
        QTest::newRow("zero by zero") << R"({"width":0,"height":0})" << 1.78 << true;
    }

    void videoRatio()
    {
        QFETCH(QString, json);
        QFETCH(double, whr);
        QFETCH(bool, landscape);
        FeedBeanDataVideo video;
        video.fromJson(Json::parse(json.toStdString()));
        QCOMPARE(video.whr(), whr);
        QCOMPARE(video.isLandScape(), landscape);
    }

    // The first call settles a size and later calls return it, whatever width they pass, so a cell
    // doesn't change size once laid out.
    void displaySizesAreFixedOnFirstUse()
    {
        FeedBeanDataImage portrait;
        portrait.fromJson(parse(R"({"width":750,"height":1000})"));
        QCOMPARE(portrait.uiWidth(), 240.0);
        QCOMPARE(portrait.uiHeight(), 320.0);

        FeedBeanDataVideo landscape;
        landscape.fromJson(parse(R"({"width":1920,"height":1080})"));
        QCOMPARE(landscape.uiWidth(500), 500.0);
        // Still 500: the 800 is ignored because the first call fixed the width.
        QCOMPARE(landscape.uiWidth(800), 500.0);
        // The height is worked out from the kept width, 500 / 1.78, or about 281, and not from the
        // 800 passed here.
        QCOMPARE(landscape.uiHeight(800), 500 / 1.78);

        // Must be set before the first size call on the video below, since that call fixes the
        // result.
        FeedMediaScale::setUiRatioSource([] { return 2.0; }); // a phone twice the design width
        FeedBeanDataVideo upright;
        upright.fromJson(parse(R"({"width":1080,"height":1920})"));
        // An upright video ignores the offered 500 and takes 240 times the ratio: 240 * 2.0 = 480.
        QCOMPARE(upright.uiWidth(500), 480.0);
        // The play position is state of the running app and must stay out of the JSON.
        upright.setPlayPosition(std::chrono::milliseconds(1500));
        QVERIFY(!upright.toJson().contains("playPosition"));
    }

    void videoCoverPair()
    {
        FeedBeanDataVideo video;
        video.fromJson(parse(R"({"cover_url":"c"})"));
        QVERIFY(video.toJson()["coverUrl"].is_null());
        QCOMPARE(video.videoCover(), QStringLiteral("c"));
        QCOMPARE(video.toJson()["coverUrl"], Json("c"));
        // QString treats null and empty as equal, so this asks for empty text and not for a
        // particular kind of it.
        QCOMPARE(FeedBeanDataVideo().videoCover(), QString());
    }

    // The topic's pairs follow the feed item's rule: new before old, and a value found under the
    // old key is kept under the new one.
    void topicPairs()
    {
        TopicBeanData old;
        old.fromJson(parse(R"({"subscribe_count": 12, "push_type": "1"})"));
        QCOMPARE(old.subscribeCount(), 12);
        QCOMPARE(old.toJson()["subscribeCount"], Json(12));
        old.subscribeCountOld = 99; // a later read keeps the first value
        QCOMPARE(old.subscribeCount(), 12);
        QVERIFY(old.isPushOn());
        // Takes no argument and flips the state: push type 1 becomes 0 here.
        old.setIsPushOn();
        QCOMPARE(old.pushType(), 0);
        QVERIFY(!old.isPushOn());
        QCOMPARE(old.toJson()["push_type"], Json(0));

        TopicBeanData both;
        both.fromJson(parse(R"({"subscribe_count": 5, "subscribeCount": 9, "push_type": "on"})"));
        QCOMPARE(both.subscribeCount(), 9);
        // The text "on" is not a number, so it doesn't switch push on; the text "1" above does.
        QVERIFY(!both.isPushOn());

        TopicBeanData set;
        set.setIsSubscribed(true);
        set.setPushChoice(2);
        // The parentheses make a list of one default record; braces could be read as a list of
        // values.
        set.setRecentFeeds(std::vector<FeedBeanData>(1));
        const Json w = set.toJson();
        QCOMPARE(w["is_subscribed"], Json(true));
        QCOMPARE(w["pushChoice"], Json(2));
        QCOMPARE(w["push_choice"], Json(2));
        QCOMPARE(w["recent_feeds"].size(), std::size_t(1));
        // A nested record is written in full, with all 54 keys, even when it is empty.
        QCOMPARE(w["recentFeeds"][0].size(), std::size_t(54));
    }

    // The two times can't hold null: absent gives 0, digits in a string are converted, and text
    // that is no number raises an error.
    void topicNeverNullTimesAndAvatars()
    {
        TopicBeanData topic;
        QVERIFY(!errorOf([&] { topic.fromJson(parse(R"({"createTime": "abc"})")); }).isEmpty());
        TopicBeanData read;
        read.fromJson(parse(R"({"displayTime": "12", "subscribedAvatars": [1, "a"]})"));
        QCOMPARE(read.createTime, 0);
        QCOMPARE(read.displayTime, 12);
        // Avatars are texts, so the number 1 in the list turns into "1".
        QCOMPARE(read.toJson()["subscribedAvatars"], parse(R"(["1","a"])"));
        TopicBeanData made(7, QStringLiteral("t"));
        QCOMPARE(made.toJson()["createTime"], Json(0));
        QCOMPARE(made.toJson()["id"], Json(7));
    }

    // An empty replyToId marks a comment, which is identified by commentId and is its own parent.
    // Anything else marks a reply, identified by id, with no parent until one is set.
    void topicCommentDerivedValues_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("reply");
        QTest::addColumn<QString>("primaryId");
        QTest::addColumn<QString>("parentId");
        QTest::newRow("comment") << R"({"commentId":"c","id":"r","replyToId":"","user":{"userId":1}})" << false << "c"
                                 << "c";
        QTest::newRow("reply") << R"({"commentId":"c","id":"r","replyToId":"x","user":{"userId":1}})" << true << "r"
                               << "";
        // The number 0 is read as the text "0", which is not empty, so this is a reply.
        QTest::newRow("reply to 0") << R"({"commentId":"c","id":"r","replyToId":0,"user":{"userId":1}})" << true << "r"
                                    << "";
    }

    void topicCommentDerivedValues()
    {
        QFETCH(QString, json);
        QFETCH(bool, reply);
        QFETCH(QString, primaryId);
        QFETCH(QString, parentId);
        TopicCommentBean comment;
        comment.fromJson(Json::parse(json.toStdString()));
        QCOMPARE(comment.isReply(), reply);
        QCOMPARE(comment.entityType(), reply ? 2 : 1);
        QCOMPARE(comment.primaryId(), primaryId);
        QCOMPARE(comment.theParentCommentId(), parentId);
        // Set after the first read to show that the parent is not kept: a reply picks up "p", a
        // comment goes on giving its own id "c".
        comment.parentCommentId = QStringLiteral("p");
        QCOMPARE(comment.theParentCommentId(), reply ? QStringLiteral("p") : QStringLiteral("c"));
    }

    // Separates three cases: an absent field with a default gets that default, a present value of
    // the wrong kind raises an error in fromJson(), and an absent required field passes fromJson()
    // but raises an error once it is needed.
    void commentDefaultsAndRequiredFields()
    {
        TopicCommentBean onlyUser;
        onlyUser.fromJson(parse(R"({"user": {"userId": "77"}})"));
        // Comparing the whole text also fixes the key order and which absent fields are written as
        // null and which as "", 0 or false.
        QCOMPARE(QString::fromStdString(onlyUser.toJson().dump()),
            QStringLiteral(R"({"commentId":"","id":"","content":null,"createTime":null,)"
                           R"("user":{"userId":77,"nickname":null,"avatar":null},"replyToUser":null,"liked":false,)"
                           R"("likeCount":0,"replyCount":0,"replyToId":""})"));
        TopicCommentBean bad;
        QVERIFY(!errorOf([&] { bad.fromJson(parse(R"({"likeCount": "x"})")); }).isEmpty());
        // A flag takes a real boolean; the number 1 is not converted.
        QVERIFY(!errorOf([&] { bad.fromJson(parse(R"({"liked": 1})")); }).isEmpty());
        TopicCommentBean noUser;
        noUser.fromJson(parse(R"({"likeCount": "3"})"));
        QCOMPARE(noUser.likeCount, 3);
        QCOMPARE(errorOf([&] { noUser.toJson(); }), QStringLiteral("Field 'user' has not been initialized."));
        QVERIFY(!noUser.userValue().isValid()); // a view sees no author instead of an error

        CommentBean feedComment;
        feedComment.fromJson(parse(R"({"content": "c"})"));
        QCOMPARE(errorOf([&] { feedComment.user.get(); }), QStringLiteral("Field 'user' has not been initialized."));
        // The user is missing too, but the error names commentId, so that field is reached first
        // when writing.
        QCOMPARE(errorOf([&] { feedComment.toJson(); }), QStringLiteral("Field 'commentId' has not been initialized."));
        // Parsing again into the same object supplies the fields that were missing, after which it
        // can be written.
        feedComment.fromJson(parse(R"({"comment_id": "1001", "user": {"user_id": 5}})"));
        QCOMPARE(feedComment.toJson()["comment_id"], Json(1001));

        CommentListBean page;
        page.fromJson(parse(R"({"max_cursor": "9"})"));
        QCOMPARE(keysOf(page.toJson()),
            QStringLiteral("has_more max_cursor min_cursor data comment_count is_topic_creator").split(u' '));
        QCOMPARE(page.toJson()["has_more"], Json(false));
        QVERIFY(page.toJson()["data"].is_null());
    }

    // The same kind of key has a different type in each page: a whole number in the favourites,
    // text in the feed page, a floating-point number in the recent list. Each record converts what
    // it is sent, so 12 comes back as 12.0 in the last one.
    void pagesAndCursorKinds()
    {
        CollectionFeedsBean favourites;
        favourites.fromJson(parse(R"({"min_cursor": "120", "data": []})"));
        QCOMPARE(favourites.minCursor, 120);
        // An empty list stays an empty list; null would mean that none was sent.
        QCOMPARE(favourites.toJson()["data"], Json::array());
        FeedBeanEntity entity;
        entity.fromJson(parse(R"({"min_cursor": 120})"));
        QCOMPARE(entity.minCursor, QStringLiteral("120"));
        RecentResult recent;
        recent.fromJson(parse(R"({"next_time_cursor": 12})"));
        QCOMPARE(recent.toJson().dump(), std::string(R"({"next_time_cursor":12.0,"has_more":null,"data":null})"));
        FeedBeanTpl tpl;
        tpl.fromJson(parse(R"({"data": {}})"));
        // isLocalRead is optional, and an empty optional is not equal to false, so this also
        // checks that the default was set.
        QVERIFY(tpl.data && tpl.data->isLocalRead == false && tpl.data->currentPage == CurrentPage::defaultPage);

        TopicSourceBeanData source;
        source.fromJson(parse(R"({"id": "12", "status": 1})"));
        QCOMPARE(source.toJson().dump(), std::string(R"({"id":12,"name":null,"icon":null,"status":"1"})"));
        MySubscribeData subscribed;
        subscribed.fromJson(parse(R"({"subscribedCount": 7.9})"));
        // The fraction is cut off, not rounded: 7.9 gives 7.
        QCOMPARE(subscribed.subscribedCount, 7);
        SubjectDetailMergeBean merged;
        // An empty object still makes a vote record, written with null fields, while the absent
        // parts stay null as a whole.
        merged.fromJson(parse(R"({"vote": {}})"));
        QCOMPARE(merged.toJson().dump(),
            std::string(R"({"feedList":null,"mediaView":null,"topicCommentList":null,)"
                        R"("vote":{"id":null,"title":null,"isVoted":null,"votedVpId":null,"vps":null}})"));
    }

    // Views bind to records as value types: properties of nested records and lists are reachable.
    void qmlReadsRecords()
    {
        FeedBeanData feed;
        feed.fromJson(parse(R"({"title":"标题","content_type":1,"images":[{"width":750,"height":1000,"url":"u"}],
            "topic":{"title":"话题","is_subscribed":true},"comment_num":"4"})"));
        QQmlEngine engine;
        // The variant holds a copy, so what QML reads and stores doesn't touch the local feed.
        engine.rootContext()->setContextProperty(QStringLiteral("feed"), QVariant::fromValue(feed));
        // join() turns undefined and null into empty text, so a property that QML can't reach
        // shows up as a gap between two bars.
        QQmlExpression expression(engine.rootContext(), nullptr,
            QStringLiteral("[feed.title, feed.isPic, feed.displayUrl, feed.images[0].uiHeight, feed.topic.title, "
                           "feed.topic.isSubscribed, feed.commentNum].join('|')"));
        QCOMPARE(expression.evaluate().toString(), QStringLiteral("标题|true|u|320|话题|true|4"));
        // Has meaning after evaluate(), which is what sets the error state.
        QVERIFY(!expression.hasError());
    }

    // A realistic page of 20 items: write -> read -> write gives the same text, and nothing is lost on
    // the way from the back end's bytes.
    void feedPageRoundTrip()
    {
        const Json source = fixtureJson("feed_page.json");
        auto page = JsonConvert::fromJsonAsT<FeedBeanEntity>(source);
        QCOMPARE(page.data->size(), std::size_t(20));
        // Written before any getter below is called: getters copy old values to the new keys,
        // which would change the text being compared.
        const std::string first = page.toJson().dump();
        const auto again = JsonConvert::fromJsonAsT<FeedBeanEntity>(Json::parse(first));
        QCOMPARE(again.toJson().dump(), first);

        // A non-const reference, as getters such as readCount() may store their result in the
        // record.
        auto &item = page.data->at(1);
        QVERIFY(item.isPic());
        QCOMPARE(item.images->size(), std::size_t(3));
        QCOMPARE(item.images->at(0).height, 720);
        QCOMPARE(item.readCount(), 1037);
        QCOMPARE(item.source->id, 12);
        QCOMPARE(page.data->at(2).videos->at(0).videoCover(), QStringLiteral("https://img.example.cn/v/2.jpg"));
        QCOMPARE(page.data->at(0).tags->at(0).id, QStringLiteral("7"));
        auto &topic = page.recommendTopics->at(0);
        QCOMPARE(topic.displayTime, 1690000100);
        QCOMPARE(topic.comments->at(0).likeCount, 3);
        QCOMPARE(topic.author->uid, 88);
        QVERIFY(topic.isPushOn());
    }
};

// Makes a main() with a QCoreApplication and no GUI, which is enough for the QML engine above. As
// the class is declared in a .cpp file, moc's output has to be included after it.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
