// The remaining record kinds: the whole kind table against its keys, discover template dispatch,
// topic-manager rules, text forms, share-picture dates, tasks, messages and the page bridge.

#include "json_test_support.h"
#include "common/net/base_response_impl.h"
#include "common/platform/host_platform.h"
#include "common/utils/time_util.h"
#include "model/config/feedback_bean.h"
#include "model/creation/add_content_source.h"
#include "model/creation/create_topic.h"
#include "model/discover/discover_lists.h"
#include "model/discover/discover_tpl_data.h"
#include "model/generated/json/base/json_convert_engine.h"
#include "model/generated/json/json_convert_content.h"
#include "model/message/message_count_bean.h"
#include "model/message/message_model.h"
#include "model/recommend/recommend_result.h"
#include "model/share/pic_share_info.h"
#include "model/share/share_bean.h"
#include "model/topic_manager/topic_manager_bean.h"
#include "model/topic_manager/topic_manager_content_source_bean.h"
#include "model/user/agreement_beans.h"
#include "model/user/user_bean_data.h"
#include "model/web/js_request_bean.h"
#include "model/web/web_get_info.h"
#include "model/web/web_preview_imgs_params.h"

#include <QDateTime>
#include <QtTest>

using Json = nlohmann::ordered_json;

using namespace JsonTestSupport;

namespace {
// Built on the branch of the push client id, remote settings and upgrade check.

// Kinds with required fields cannot be written from {}: the smallest map that sets them.
const QHash<QString, QString> kRequiredFill = {
    { QStringLiteral("CommentUser"), QStringLiteral(R"({"user_id":1})") },
    { QStringLiteral("CommentBean"), QStringLiteral(R"({"comment_id":1,"user":{"user_id":1}})") },
    { QStringLiteral("TopicCommentUser"), QStringLiteral(R"({"userId":1})") },
    { QStringLiteral("TopicCommentBean"), QStringLiteral(R"({"user":{"userId":1}})") },
    { QStringLiteral("MessageCount"), QStringLiteral(R"({"count":1,"type":2})") },
    { QStringLiteral("MessageModel"),
        QStringLiteral(R"({"msg_id":1,"title":"t","content":"c","jump_url":"zorvanlu:x","create_time":1})") },
    { QStringLiteral("MessListResult"), QStringLiteral(R"({"unread_num":0})") },
    { QStringLiteral("AddContentSourceParam"),
        QStringLiteral(R"({"p_key":"k","p_desc":"d","p_get_way_desc":"w","p_type":1})") },
    { QStringLiteral("AddContentSource"),
        QStringLiteral(R"({"platform_list_id_mapping":"u","icon_url":"i","name":"n","params_list":[]})") },
};
} // namespace

// Reads records from small JSON snippets, then checks fields, derived values and the JSON written
// back. Most tests are data-driven: a slot ending in _data fills a table, and Qt Test runs the
// slot of the same name once per row. Expected JSON is compared as text and the Json alias keeps
// insertion order, so the order in which a record writes its keys is part of what is tested. Host
// platform and device clock are process-wide settings that some tests replace and cleanup puts
// back.
class TestRecordsMore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and after each data row, also when a failed
    // check has left the test early. Tests can therefore replace the global settings without
    // restoring them.
    void cleanup()
    {
        // topicManagerCanEdit and topicManagerBeanRecord set a platform. Left in place, it would
        // decide the outcome of later rows and make results depend on the order of the tests.
        HostPlatform::resetForTest();
        // Undoes the fixed clock that shareDate and messages install, so later tests do not run
        // with time standing still.
        TimeUtil::resetForTest();
    }

    // Each row holds a 1-based position in the kind table, the kind's name, and the keys its
    // record writes, in written order and separated by one space. A kind inserted in the middle
    // shifts the numbers of the rows after it, and the total checked in everyKindInDispatchOrder
    // has to change as well.
    void everyKindInDispatchOrder_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("keys");
        QTest::newRow("1 UserInfo") << 1 << QStringLiteral("UserInfo")
                                    << QStringLiteral("uid nickname avatar is_bind_mobile");
        // Snake case and camel case spellings are listed side by side because the record writes
        // both for one value. Dropping one of a pair changes the key line and fails the row.
        QTest::newRow("2 ShareInfoBean")
            << 2 << QStringLiteral("ShareInfoBean")
            << QStringLiteral(
                   "share_title shareTitle share_desc shareDesc share_url shareUrl share_content shareContent");
        QTest::newRow("3 CreateSubjectData") << 3 << QStringLiteral("CreateSubjectData") << QStringLiteral("topic_id");
        QTest::newRow("4 ApplySource")
            << 4 << QStringLiteral("ApplySource")
            << QStringLiteral("apply_id status source_id unique_id params_values err_msg platform icon");
        QTest::newRow("5 ParamsValue") << 5 << QStringLiteral("ParamsValue") << QStringLiteral("profile_url");
        QTest::newRow("6 TopicSourceBeanData")
            << 6 << QStringLiteral("TopicSourceBeanData") << QStringLiteral("id name icon status");
        QTest::newRow("7 FeedBeanDataVideo")
            << 7 << QStringLiteral("FeedBeanDataVideo") << QStringLiteral("width height url cover_url coverUrl");
        QTest::newRow("8 ApplyListData") << 8 << QStringLiteral("ApplyListData") << QStringLiteral("has_more data");
        QTest::newRow("9 MySubscribeData")
            << 9 << QStringLiteral("MySubscribeData") << QStringLiteral("data hasMore subscribedCount");
        QTest::newRow("10 CreateListData") << 10 << QStringLiteral("CreateListData") << QStringLiteral("has_more data");
        QTest::newRow("11 UserServiceAgreementBean")
            << 11 << QStringLiteral("UserServiceAgreementBean") << QStringLiteral("url");
        QTest::newRow("12 SubjectDetailMergeBean") << 12 << QStringLiteral("SubjectDetailMergeBean")
                                                   << QStringLiteral("feedList mediaView topicCommentList vote");
        QTest::newRow("13 TopicFeedsResult")
            << 13 << QStringLiteral("TopicFeedsResult") << QStringLiteral("cursor hasMore data");
        QTest::newRow("14 TopicMergeCommentsResult") << 14 << QStringLiteral("TopicMergeCommentsResult")
                                                     << QStringLiteral("cursor hasMore commentList replyList");
        QTest::newRow("15 DiscoverTplFiveData")
            << 15 << QStringLiteral("DiscoverTplFiveData") << QStringLiteral("groupData");
        QTest::newRow("16 ClassifyTag") << 16 << QStringLiteral("ClassifyTag")
                                        << QStringLiteral("id name level children");
        QTest::newRow("17 CidCreatBean") << 17 << QStringLiteral("CidCreatBean") << QStringLiteral("cid");
        QTest::newRow("18 SpecialData") << 18 << QStringLiteral("SpecialData")
                                        << QStringLiteral("id name icon brief topics");
        QTest::newRow("19 RcmdFeedData") << 19 << QStringLiteral("RcmdFeedData")
                                         << QStringLiteral("cursor hasMore data");
        // The adjacent literals are joined into one string, so the space at the end of the first
        // piece is needed. Without it the line would contain audit_stateaudit_result as a single
        // key.
        QTest::newRow("20 TopicManagerBean") << 20 << QStringLiteral("TopicManagerBean")
                                             << QStringLiteral("id title creator description icon status audit_state "
                                                               "audit_result category_id category_name has_sources");
        QTest::newRow("21 FeedBeanDataImage")
            << 21 << QStringLiteral("FeedBeanDataImage") << QStringLiteral("width height url thumbnail middle orig360");
        QTest::newRow("22 MediaViewpointBean")
            << 22 << QStringLiteral("MediaViewpointBean") << QStringLiteral("cursor hasMore data");
        QTest::newRow("23 DiscoverTplFourData")
            << 23 << QStringLiteral("DiscoverTplFourData") << QStringLiteral("groupData");
        QTest::newRow("24 DiscoverTplThreeData")
            << 24 << QStringLiteral("DiscoverTplThreeData") << QStringLiteral("lightModeBgUrl darkModeBgUrl groupData");
        QTest::newRow("25 UploadImageBean") << 25 << QStringLiteral("UploadImageBean") << QStringLiteral("url");
        QTest::newRow("26 AllTopicCategoryData")
            << 26 << QStringLiteral("AllTopicCategoryData") << QStringLiteral("has_more data");
        QTest::newRow("27 RecommendResult") << 27 << QStringLiteral("RecommendResult") << QStringLiteral("cards");
        QTest::newRow("28 RecommendTpl") << 28 << QStringLiteral("RecommendTpl")
                                         << QStringLiteral("tpl topic recommendReason newFeature activity hotEvents");
        QTest::newRow("29 ImageResult") << 29 << QStringLiteral("ImageResult") << QStringLiteral("url width height");
        QTest::newRow("30 TplNewFeatureData")
            << 30 << QStringLiteral("TplNewFeatureData") << QStringLiteral("version text bgUrl image jumpUrl");
        QTest::newRow("31 TplH5Data") << 31 << QStringLiteral("TplH5Data")
                                      << QStringLiteral("text bgUrl imageTop imageBottom jumpUrl");
        QTest::newRow("32 TplHotEvents") << 32 << QStringLiteral("TplHotEvents")
                                         << QStringLiteral("title currentTime topics");
        QTest::newRow("33 PollSourcesData") << 33 << QStringLiteral("PollSourcesData") << QStringLiteral("sources");
        QTest::newRow("34 CreateTopic") << 34 << QStringLiteral("CreateTopic")
                                        << QStringLiteral(
                                               "id title description icon status audit_state_desc audit_state "
                                               "audit_result new_feed_num health_status health_desc");
        QTest::newRow("35 FeedBeanEntity")
            << 35 << QStringLiteral("FeedBeanEntity")
            << QStringLiteral("min_cursor max_cursor has_more unread_cursor data recommend_topics");
        QTest::newRow("36 TopicCategoryData")
            << 36 << QStringLiteral("TopicCategoryData") << QStringLiteral("title icon data has_more");
        QTest::newRow("37 UserBeanData") << 37 << QStringLiteral("UserBeanData") << QStringLiteral("uid token");
        QTest::newRow("38 PushSettingsBean") << 38 << QStringLiteral("PushSettingsBean") << QStringLiteral("settings");
        QTest::newRow("39 PushSetting") << 39 << QStringLiteral("PushSetting")
                                        << QStringLiteral("settingId name desc value");
        QTest::newRow("40 TopicClassifyData")
            << 40 << QStringLiteral("TopicClassifyData") << QStringLiteral("id name support_orders topics");
        QTest::newRow("41 SupportOrder") << 41 << QStringLiteral("SupportOrder") << QStringLiteral("id name");
        QTest::newRow("42 WebGetInfo") << 42 << QStringLiteral("WebGetInfo")
                                       << QStringLiteral("sessionId version channelId userInfo deviceInfo");
        QTest::newRow("43 WebUserInfo") << 43 << QStringLiteral("WebUserInfo")
                                        << QStringLiteral("userId token nickname avatar tel");
        QTest::newRow("44 WebDeviceInfo")
            << 44 << QStringLiteral("WebDeviceInfo") << QStringLiteral("deviceId networkEnv os device");
        QTest::newRow("45 WebPreviewImgsParams")
            << 45 << QStringLiteral("WebPreviewImgsParams") << QStringLiteral("imgs i");
        QTest::newRow("46 WebPreviewImage")
            << 46 << QStringLiteral("WebPreviewImage") << QStringLiteral("width height url");
        QTest::newRow("47 AllTopicData") << 47 << QStringLiteral("AllTopicData") << QStringLiteral("data has_more");
        QTest::newRow("48 TopicManagerTaskList")
            << 48 << QStringLiteral("TopicManagerTaskList") << QStringLiteral("taskList");
        QTest::newRow("49 TopicManagerContentSource")
            << 49 << QStringLiteral("TopicManagerContentSource") << QStringLiteral("url status taskId feed");
        QTest::newRow("50 MessageCountResult") << 50 << QStringLiteral("MessageCountResult") << QStringLiteral("types");
        QTest::newRow("51 MessageCount") << 51 << QStringLiteral("MessageCount") << QStringLiteral("count type");
        QTest::newRow("52 CommentListBean")
            << 52 << QStringLiteral("CommentListBean")
            << QStringLiteral("has_more max_cursor min_cursor data comment_count is_topic_creator");
        QTest::newRow("53 CommentUser") << 53 << QStringLiteral("CommentUser")
                                        << QStringLiteral("user_id nickname avatar");
        // The fill for this kind contains a user map with its own user_id, since the nested
        // CommentUser has a required field too. Setting comment_id alone would still leave the
        // record unwritable.
        QTest::newRow("54 CommentBean") << 54 << QStringLiteral("CommentBean")
                                        << QStringLiteral("comment_id content create_time user");
        QTest::newRow("55 FeedBeanDataTopic")
            << 55 << QStringLiteral("FeedBeanDataTopic")
            << QStringLiteral("id title icon kind is_subscribed isSubscribed description");
        QTest::newRow("56 AllBannerData") << 56 << QStringLiteral("AllBannerData") << QStringLiteral("banners");
        QTest::newRow("57 FeedbackBean") << 57 << QStringLiteral("FeedbackBean")
                                         << QStringLiteral("wechat_id wechat_offiaccount_id weibo_id");
        QTest::newRow("58 HotEventData") << 58 << QStringLiteral("HotEventData") << QStringLiteral("topics");
        QTest::newRow("59 HotEventTopic")
            << 59 << QStringLiteral("HotEventTopic") << QStringLiteral("id title icon cover isHot isNew feeds");
        QTest::newRow("60 SearchTopicResult")
            << 60 << QStringLiteral("SearchTopicResult") << QStringLiteral("data has_more");
        QTest::newRow("61 SearchFeedResult")
            << 61 << QStringLiteral("SearchFeedResult") << QStringLiteral("data has_more offset");
        QTest::newRow("62 TopicManagerFeedList")
            << 62 << QStringLiteral("TopicManagerFeedList") << QStringLiteral("cursor has_more data");
        QTest::newRow("63 CreateSubjectAble")
            << 63 << QStringLiteral("CreateSubjectAble") << QStringLiteral("able desc");
        QTest::newRow("64 FeedBeanTpl") << 64 << QStringLiteral("FeedBeanTpl") << QStringLiteral("tpl title data");
        QTest::newRow("65 VoteBean") << 65 << QStringLiteral("VoteBean")
                                     << QStringLiteral("id title isVoted votedVpId vps");
        QTest::newRow("66 VpBean") << 66 << QStringLiteral("VpBean") << QStringLiteral("vpId vpText vpNum");
        QTest::newRow("67 TopicCommentUser")
            << 67 << QStringLiteral("TopicCommentUser") << QStringLiteral("userId nickname avatar");
        QTest::newRow("68 TopicCommentBean")
            << 68 << QStringLiteral("TopicCommentBean")
            << QStringLiteral("commentId id content createTime user replyToUser liked likeCount replyCount replyToId");
        QTest::newRow("69 SourcesData") << 69 << QStringLiteral("SourcesData") << QStringLiteral("sources");
        QTest::newRow("70 SubscribePushSettingData")
            << 70 << QStringLiteral("SubscribePushSettingData") << QStringLiteral("push_type");
        QTest::newRow("71 VerifyLoginCodeResult") << 71 << QStringLiteral("VerifyLoginCodeResult")
                                                  << QStringLiteral("uid nickname avatar token is_bind_mobile");
        QTest::newRow("72 EventListData") << 72 << QStringLiteral("EventListData") << QStringLiteral("topics hasMore");
        QTest::newRow("73 CreateAntTask") << 73 << QStringLiteral("CreateAntTask") << QStringLiteral("taskId");
        QTest::newRow("74 DiscoverTplTopicGroup")
            << 74 << QStringLiteral("DiscoverTplTopicGroup")
            << QStringLiteral("groupName groupDesc groupId lightMode darkMode lightModeBgUrl darkModeBgUrl groupData");
        QTest::newRow("75 DiscoverTplGroupMode")
            << 75 << QStringLiteral("DiscoverTplGroupMode") << QStringLiteral("nameColor nameIcon bgUrl");
        QTest::newRow("76 CollectionFeedsBean")
            << 76 << QStringLiteral("CollectionFeedsBean") << QStringLiteral("min_cursor has_more data");
        QTest::newRow("77 PicShareInfo") << 77 << QStringLiteral("PicShareInfo")
                                         << QStringLiteral("currentTime feeds qrcodeUrl topic");
        QTest::newRow("78 ApplyTopicData")
            << 78 << QStringLiteral("ApplyTopicData")
            << QStringLiteral("apply_id topic_id topic_title topic_description topic_icon status");
        // Only some values are written under two spellings here, such as push_type and pushType.
        // Others, such as createTime or displayTime, have a single key, so the pairs cannot be
        // derived by a general rule and are spelled out.
        QTest::newRow("79 TopicBeanData")
            << 79 << QStringLiteral("TopicBeanData")
            << QStringLiteral(
                   "id title description icon cover is_subscribed isSubscribed push_type pushType push_choice "
                   "pushChoice subscribe_count subscribeCount status sources kind recent_feeds recentFeeds "
                   "wechat_mini_program weChatMiniProgram share_url shareUrl date latest_feed_time latestFeedTime "
                   "total_content totalContent weekly_update weeklyUpdate feeds createTime displayTime pv creator "
                   "highlightStyle highlightField subscribedAvatars comments author");
        QTest::newRow("80 TopicCreator") << 80 << QStringLiteral("TopicCreator") << QStringLiteral("user_id username");
        QTest::newRow("81 SubjectMiniProgram")
            << 81 << QStringLiteral("SubjectMiniProgram") << QStringLiteral("id path icon");
        QTest::newRow("82 FeedBeanDataSource")
            << 82 << QStringLiteral("FeedBeanDataSource") << QStringLiteral("id name icon");
        QTest::newRow("83 RecommendTopicBean")
            << 83 << QStringLiteral("RecommendTopicBean") << QStringLiteral("recommend_topics");
        QTest::newRow("84 ClassifyBean") << 84 << QStringLiteral("ClassifyBean")
                                         << QStringLiteral("id name level children");
        QTest::newRow("85 MessListResult")
            << 85 << QStringLiteral("MessListResult") << QStringLiteral("has_more unread_num msg_list");
        QTest::newRow("86 MessageModel") << 86 << QStringLiteral("MessageModel")
                                         << QStringLiteral("msg_id title content jump_url create_time");
        QTest::newRow("87 BannerData") << 87 << QStringLiteral("BannerData")
                                       << QStringLiteral("tpl cover date topic title desc jump_url");
        QTest::newRow("88 AllSpecialData") << 88 << QStringLiteral("AllSpecialData") << QStringLiteral("has_more data");
        QTest::newRow("89 SourceData") << 89 << QStringLiteral("SourceData")
                                       << QStringLiteral("status source_x_id icon name err_msg platform_name url");
        QTest::newRow("90 AppUpgradeInfoBean") << 90 << QStringLiteral("AppUpgradeInfoBean")
                                        << QStringLiteral("versionName versionNum versionCode url sysType comment "
                                                          "isForceUpdate isPopUp ip timeStamp");
        QTest::newRow("91 ConfigBean") << 91 << QStringLiteral("ConfigBean")
                                 << QStringLiteral("user_service_agreement user_privacy_agreement "
                                                   "user_deregister_agreement feedback now appstore_rating topic_apply "
                                                   "is_comment_global_forbidden");
        QTest::newRow("92 UserFeedsData")
            << 92 << QStringLiteral("UserFeedsData") << QStringLiteral("min_cursor has_more pagination_type data");
        // This line has 54 keys. linkImportTaskWriters checks the same number on a nested feed, so
        // adding or removing a key means changing both places.
        QTest::newRow("93 FeedBeanData")
            << 93 << QStringLiteral("FeedBeanData")
            << QStringLiteral(
                   "topic source id id_str idStr title text images videos url type renderStyles render_styles "
                   "content_type contentType like_type likeType read_type readType displayTime read_count readCount "
                   "push_time pushTime is_read isRead read_time readTime share_url shareUrl tags highlight_field "
                   "highlightField zols highlight_style highlightStyle original_url originalUrl share_info shareInfo "
                   "collected_num collectedNum is_collected isCollected comment_num commentNum topics desc params "
                   "scheme icon kind feeds isLocalRead");
        QTest::newRow("94 UserTopicsBean")
            << 94 << QStringLiteral("UserTopicsBean") << QStringLiteral("has_more data recommend_topics");
        QTest::newRow("95 VoteResultData") << 95 << QStringLiteral("VoteResultData") << QStringLiteral("vpNums");
        QTest::newRow("96 UserPrivacyAgreementBean")
            << 96 << QStringLiteral("UserPrivacyAgreementBean") << QStringLiteral("url");
        QTest::newRow("97 UserDeregisterAgreementBean")
            << 97 << QStringLiteral("UserDeregisterAgreementBean") << QStringLiteral("url");
        QTest::newRow("98 DiscoverColumnsData")
            << 98 << QStringLiteral("DiscoverColumnsData") << QStringLiteral("columns");
        // tplData is missing from the keys on purpose: the record reads it to fill one of its
        // lists but does not write it, which discoverTemplateDispatch checks again on a filled
        // column.
        QTest::newRow("99 DiscoverTplData")
            << 99 << QStringLiteral("DiscoverTplData")
            << QStringLiteral("id tplType tplStyle tplTitle tplDataType jumpUrl hasMore");
        QTest::newRow("100 FeedLoadmoreParams")
            << 100 << QStringLiteral("FeedLoadmoreParams") << QStringLiteral("pagination_type min_cursor hide_history");
        QTest::newRow("101 FeedTagData") << 101 << QStringLiteral("FeedTagData")
                                         << QStringLiteral("id name cover width height");
        QTest::newRow("102 SubscribeResultData")
            << 102 << QStringLiteral("SubscribeResultData") << QStringLiteral("has_subscribe");
        QTest::newRow("103 RecentResult")
            << 103 << QStringLiteral("RecentResult") << QStringLiteral("next_time_cursor has_more data");
        QTest::newRow("104 AddContentResult")
            << 104 << QStringLiteral("AddContentResult") << QStringLiteral("supported_list");
        // One of the kinds with an entry in kRequiredFill, so the row takes the second branch of
        // the test. Its params_list may be an empty array: the field has to be set, not to have
        // content.
        QTest::newRow("105 AddContentSource") << 105 << QStringLiteral("AddContentSource")
                                              << QStringLiteral("platform_list_id_mapping icon_url name params_list");
        QTest::newRow("106 AddContentSourceParam")
            << 106 << QStringLiteral("AddContentSourceParam") << QStringLiteral("p_key p_desc p_get_way_desc p_type");
        QTest::newRow("107 AddContentCheckResult")
            << 107 << QStringLiteral("AddContentCheckResult") << QStringLiteral("source_icon");
    }

    // Finds the kind by position, then reaches it again by name through the single-record path and
    // the list path. All three must agree, and both paths must write the same keys.
    void everyKindInDispatchOrder()
    {
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(QString, keys);
        const auto kinds = JsonConvertContent::kinds();
        // Comes before the indexing below on purpose. QCOMPARE leaves the function on failure, so
        // a table that has become shorter is reported here and not read past its end.
        QCOMPARE(kinds.size(), std::size_t(107));
        // Rows count from 1 and the table from 0, so row 34 reads index 33. The reference is kept
        // because its address is compared later.
        const JsonRecordKind &kind = kinds[std::size_t(row - 1)];
        // The kind carries its own row number, which must match its place in the table. Swapping
        // two entries without renumbering them fails here even if both names are known.
        QCOMPARE(kind.row, row);
        QCOMPARE(QString::fromLatin1(kind.name), name);
        QVERIFY(kind.isBuilt());
        const std::string kindName = name.toStdString();

        // Reading an empty map succeeds for kinds with required fields as well. A missing required
        // value is reported only when it is used or written, not while reading.
        const auto empty = JsonConvertContent::fromJsonSingle(kindName, Json::object());
        QVERIFY(empty);
        // Compares addresses, not contents: the record must point to the very entry of the kind
        // table. This can hold only while kinds() hands out access to one shared table and not a
        // fresh copy of its entries.
        QCOMPARE(empty->kind, &kind);
        // A name without an entry gives an empty string, which selects the first branch. A kind
        // that gains a required field needs an entry in kRequiredFill, otherwise the plain toJson
        // there throws.
        const QString fill = kRequiredFill.value(name);
        if (fill.isEmpty()) {
            // Although nothing was read, the full key line must appear, so unset optional fields
            // keep their keys in the output.
            QCOMPARE(keyLine(empty->toJson()), keys);
        } else {
            // Proves first that the kind really refuses to be written from an empty map. An entry
            // in kRequiredFill that is no longer needed is noticed here, because then no error is
            // raised.
            QCOMPARE(errorKind([&] { empty->toJson(); }), JsonConvertError::NotInitialized);
            const auto filled = JsonConvertContent::fromJsonSingle(kindName, Json::parse(fill.toStdString()));
            // The fill sets only the required fields but the full key line is expected. For
            // CommentUser the input has just user_id, and the output must still list user_id,
            // nickname and avatar.
            QCOMPARE(keyLine(filled->toJson()), keys);
        }
        // The list path reaches the same kind.
        const Json one = Json::array({ fill.isEmpty() ? Json::object() : Json::parse(fill.toStdString()) });
        const auto list = JsonConvertContent::getListChildType(kindName, one);
        // An element that cannot be converted may be dropped from a list with a warning, so the
        // size is checked before the first element is accessed.
        QCOMPARE(list.toJson().size(), std::size_t(1));
        QCOMPARE(keyLine(list.toJson()[0]), keys);
    }

    // Each row holds the JSON of one column and a short text naming the list it must fill with its
    // size, for example "three 3", or "none". An empty groupIds means the ids are not checked, not
    // that there are none.
    void discoverTemplateDispatch_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("filled"); // which list was set, and its size
        QTest::addColumn<QStringList>("groupIds");

        // The three groups are shared by the rows built with the lambda below, so a recognised
        // type ends with size 3. The ids a, b and c differ from the positions 0, 1 and 2, which is
        // what separates type 1 from type 2. Topics with a numeric id, a text id and no id are
        // mixed in the first group.
        const char *groups
            = R"([{"groupId":"a","groupData":[{"id":11},{"id":"12"},{}]},{"groupId":"b"},{"groupId":"c"}])";
        // The type is inserted as raw JSON, so column("3") gives a number while column("\"3\"")
        // gives a string. The two-argument form of arg replaces both places in one pass and does
        // not search the inserted text for further place markers.
        auto column = [&](const char *type) {
            return QStringLiteral(R"({"id":1,"tplType":%1,"tplData":%2})")
                .arg(QLatin1String(type), QLatin1String(groups));
        };
        // Type 1 keeps the groupId values found in the data. The plain literal "one 3" fits the
        // QString column because Qt Test converts it.
        QTest::newRow("1 topic groups") << column("1") << "one 3" << QStringList { "a", "b", "c" };
        // Same input as the row above, but the ids a, b and c are replaced by each group's
        // position in the list, written as text.
        QTest::newRow("2 groups by position") << column("2") << "two 3" << QStringList { "0", "1", "2" };
        QTest::newRow("3") << column("3") << "three 3" << QStringList();
        // A type sent as text must choose the same list as the number 3.
        QTest::newRow("type as text") << column("\"3\"") << "three 3" << QStringList();
        QTest::newRow("4") << column("4") << "four 3" << QStringList();
        QTest::newRow("5") << column("5") << "five 3" << QStringList();
        // The data is a proper list of groups, yet no list is set, since type 6 matches none of
        // the five. The column itself is still read without an error.
        QTest::newRow("unknown type") << column("6") << "none" << QStringList();
        // Data alone does not choose a list: without tplType nothing is filled.
        QTest::newRow("no type") << QStringLiteral(R"({"tplData":[{}]})") << "none" << QStringList();
        // The type is known but its data is a single map. It is neither wrapped into a list of one
        // nor reported as an error; the lists just stay unset.
        QTest::newRow("tplData a map") << QStringLiteral(R"({"tplType":1,"tplData":{"groupId":"a"}})") << "none"
                                       << QStringList();
        // An empty list is set with size 0, which is different from "none". Code that takes the
        // first group must therefore handle a list that exists and has no elements, as
        // discoverColumnDerivedValues does with emptyGroups.
        QTest::newRow("empty list") << QStringLiteral(R"({"tplType":1,"tplData":[]})") << "one 0" << QStringList();
    }

    // Turns the state of the five optional lists into one short text and compares it with the row,
    // then checks group ids and the written form.
    void discoverTemplateDispatch()
    {
        QFETCH(QString, column);
        QFETCH(QString, filled);
        QFETCH(QStringList, groupIds);
        // Read inside the columns reply, so the nested path runs the template reading too.
        const Json reply = Json { { "columns", Json::array({ Json::parse(column.toStdString()) }) } };
        const auto columns = JsonConvert::fromJsonAsT<DiscoverColumnsData>(reply);
        // A reference into columns, so columns has to stay alive and unchanged until the end of
        // the test.
        const DiscoverTplData &tpl = columns.columns->at(0);

        // Generic because the lists have different element types. It dereferences its argument and
        // may be called only for a list known to be set.
        auto sizeOf = [](const auto &list) { return QString::number(list->size()); };
        QString set = QStringLiteral("none");
        // Only the lists of types 1 and 2 hold DiscoverTplTopicGroup, so only they can be pointed
        // to. For the other types the pointer stays null, and a row of such a type must leave
        // groupIds empty or the loop below would dereference null.
        const std::optional<std::vector<DiscoverTplTopicGroup>> *groupList = nullptr;
        // set remembers only the last list found, so two filled lists could still produce the
        // expected text. Counting them makes that case visible.
        int lists = 0;
        // The comma operators join three steps into the single statement governed by the if.
        // Splitting them with semicolons without adding braces would run the later steps
        // unconditionally and dereference an unset list.
        if (tpl.tplOneList)
            ++lists, set = "one " + sizeOf(tpl.tplOneList), groupList = &tpl.tplOneList;
        if (tpl.tplTwoList)
            ++lists, set = "two " + sizeOf(tpl.tplTwoList), groupList = &tpl.tplTwoList;
        if (tpl.tplThreeList)
            ++lists, set = "three " + sizeOf(tpl.tplThreeList);
        if (tpl.tplFourList)
            ++lists, set = "four " + sizeOf(tpl.tplFourList);
        if (tpl.tplFiveList)
            ++lists, set = "five " + sizeOf(tpl.tplFiveList);
        // Zero is allowed here because unknown types and unusable data leave all five lists unset.
        QVERIFY(lists <= 1);
        QCOMPARE(set, filled);
        if (!groupIds.isEmpty()) {
            QStringList ids;
            // The first star follows the pointer and the second opens the optional. Both are valid
            // at this point: the size text has matched, and rows with ids are of type 1 or 2.
            for (const auto &g : **groupList)
                ids << g.groupId.value_or(QString());
            // An unset group id would show up as an empty string and so differ from the expected
            // ids.
            QCOMPARE(ids, groupIds);
        }
        // The template data is read, never written.
        QCOMPARE(keyLine(tpl.toJson()), QStringLiteral("id tplType tplStyle tplTitle tplDataType jumpUrl hasMore"));
        // Repeats the check through the enclosing reply, since a nested column is written by the
        // columns record and not by calling the column directly.
        QVERIFY(!columns.toJson()["columns"][0].contains("tplData"));
    }

    // Covers what a column computes from its data: tracking texts, the column's tracking id and
    // equality. It also covers what happens to single elements that cannot be converted.
    void discoverColumnDerivedValues()
    {
        DiscoverTplData one;
        // A topic whose id is no number is left out of its group.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("left out of its list")));
        // Four topics go in and three remain: 11 as a number, "13" as text and the one without an
        // id, while "x" is dropped. The warning announced above must really arrive during this
        // call, because Qt Test fails a test whose ignored message never comes.
        one.fromJson(parse(R"({"id":12,"tplType":1,"tplData":[{"groupData":[{"id":11},{"id":"x"},{"id":"13"},{}]}]})"));
        // A topic with no id still contributes an entry, the word null, so the number of entries
        // matches the number of topics kept.
        QCOMPARE(one.tplOneTrackContents(), (QStringList { "11", "13", "null" }));
        // The column id 12 comes first. The part after the underscore has no value in this input
        // and is written as the word null, so the separator is still there.
        QCOMPARE(one.trackColumnId(), QStringLiteral("12_null"));
        // Asking a type 1 column for the contents of type 3 gives an empty list and does not fail
        // on the unset one.
        QVERIFY(one.tplThreeTrackContents().isEmpty());

        // The list for type 1 is set but has no groups, which is the case where taking the first
        // group has to be guarded.
        DiscoverTplData emptyGroups;
        emptyGroups.fromJson(parse(R"({"tplType":1,"tplData":[]})"));
        QVERIFY(!emptyGroups.tplOneData());
        QVERIFY(emptyGroups.tplOneTrackContents().isEmpty());

        // A non-map element costs itself, not the column.
        QTest::ignoreMessage(
            QtWarningMsg, "a record was left out of its list: type error: expected map, got number under \"tplData\"");
        DiscoverTplData four;
        // The empty map is a valid group and the number 3 is not. The warning expected above is
        // matched as a whole string, so its wording and the key tplData in it are part of the
        // check.
        four.fromJson(parse(R"({"tplType":4,"tplData":[{},3]})"));
        QCOMPARE(four.tplFourList->size(), std::size_t(1));

        // Equality is by id alone; two missing ids are equal.
        DiscoverTplData a, b, c;
        // One id arrives as a number and the other as text. Both are read to the same value, and
        // the different titles must not matter.
        a.fromJson(parse(R"({"id":5,"tplTitle":"热点"})"));
        b.fromJson(parse(R"({"id":"5","tplTitle":"推荐"})"));
        QVERIFY(a == b);
        QVERIFY(c == DiscoverTplData());
        // A missing id matches only another missing id, not a column that has one.
        QVERIFY(!(a == c));

        // Ids of other kinds: a collection's id is a number, a hot event's id is text.
        QCOMPARE(dump(JsonConvert::fromJsonAsT<SpecialData>(parse(R"({"id":"12"})")).toJson()["id"]), "12");
        // The number 5 is written with quotes because this id is text. The line above shows the
        // reverse, text "12" becoming a number, so the two id types cannot be swapped without
        // changing the output.
        QCOMPARE(dump(JsonConvert::fromJsonAsT<HotEventTopic>(parse(R"({"id":5})")).toJson()["id"]), "\"5\"");
    }

    // Combines five platforms with five state pairs into 25 rows. The expected answer is worked
    // out here from the table and the platform, apart from the code under test.
    void topicManagerCanEdit_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("auditState");
        QTest::addColumn<bool>("canEdit");
        // Only the pairs 1 with 1 and 2 with 2 allow editing; changing one half to 0 or -1 refuses
        // it. The phone flag is the answer on platforms that are not treated as desktop.
        const struct {
            int status, audit;
            bool phone;
        } cases[] = { { 1, 1, true }, { 2, 2, true }, { 1, 0, false }, { -1, 1, false }, { 1, -1, false } };
        const QList<HostPlatform::Kind> platforms = { HostPlatform::MacOS, HostPlatform::Windows, HostPlatform::Linux,
            HostPlatform::Android, HostPlatform::IOS };
        for (const auto p : platforms) {
            // Linux is deliberately not in this condition: it is expected to answer like Android
            // and iOS.
            const bool desktop = p == HostPlatform::MacOS || p == HostPlatform::Windows;
            for (const auto &c : cases) {
                // addRow formats the tag printf-style, so each combination gets its own name in
                // the output. The platform goes into the row as an int, which saves registering
                // the enum as a metatype.
                QTest::addRow("%s status %d audit %d", qPrintable(HostPlatform::name(p)), c.status, c.audit)
                    << int(p) << c.status << c.audit << (c.phone && !desktop);
            }
        }
    }

    // Runs one combination: the platform is set first, then a bean is given the two state values
    // and asked.
    void topicManagerCanEdit()
    {
        QFETCH(int, platform);
        QFETCH(int, status);
        QFETCH(int, auditState);
        QFETCH(bool, canEdit);
        // Converts the int from the table back to the enum. It has to happen before canEdit is
        // called, since the same state values give different answers on different platforms.
        HostPlatform::setCurrentForTest(HostPlatform::Kind(platform));
        TopicManagerBean bean;
        bean.status = status;
        bean.auditState = auditState;
        QCOMPARE(bean.canEdit(), canEdit);
    }

    // Checks default values, number reading, the status style, and the way from a topic to a
    // managed topic and back.
    void topicManagerBeanRecord()
    {
        // Defaults are written as values, never null.
        QCOMPARE(dump(TopicManagerBean().fromJson(Json::object()).toJson()),
            QStringLiteral(
                R"({"id":0,"title":"","creator":null,"description":"","icon":"","status":-1,"audit_state":-1,)"
                R"("audit_result":null,"category_id":null,"category_name":null,"has_sources":null})"));
        // Its id keys nothing shared: a defaulted integer that is no number is a type error.
        QCOMPARE(errorKind([] { TopicManagerBean().fromJson(parse(R"({"id":"x"})")); }), JsonConvertError::TypeError);
        // Text that holds a number is accepted, so "17" is read as 17, while the "x" tried above
        // is rejected.
        TopicManagerBean read;
        read.fromJson(parse(R"({"id":"17","status":"2"})"));
        QCOMPARE(read.id, 17);
        QCOMPARE(read.status, 2);

        // Status style.
        auto style = [](qint64 audit, qint64 status) {
            TopicManagerBean b;
            b.auditState = audit;
            b.status = status;
            // Compares names and not enum values, so a failing check prints readable text.
            return topicManagerStatusStyleText(b.statusStyle());
        };
        // The lambda takes the audit state first and the status second, the reverse of the table
        // in topicManagerCanEdit_data. With status 2, audit state 0 means checking and 2 means
        // failed; with status 1, audit state 2 has no style.
        QCOMPARE(style(2, 1), QStringLiteral("TopicManagerStatusStyle.none"));
        QCOMPARE(style(0, 2), QStringLiteral("TopicManagerStatusStyle.checking"));
        QCOMPARE(style(2, 2), QStringLiteral("TopicManagerStatusStyle.failed"));

        // From a topic and back.
        HostPlatform::setCurrentForTest(HostPlatform::Android);
        TopicBeanData topic;
        // Leaves out id, status and description on purpose, to see what fromTopic puts in their
        // place. The cover is given so that its loss on the way back can be shown.
        topic.fromJson(parse(R"({"title":"周末去哪儿","icon":"i.png","creator":{"uid":9},"cover":"c"})"));
        const TopicManagerBean managed = TopicManagerBean::fromTopic(topic);
        QCOMPARE(managed.id, 0);
        // A bean read from an empty map has status -1, but one made from a topic without status
        // gets 0. The audit state is -1 in both cases.
        QCOMPARE(managed.status, 0);
        QCOMPARE(managed.auditState, -1);
        QCOMPARE(managed.title, QStringLiteral("周末去哪儿"));
        QCOMPARE(managed.description, QString());
        QVERIFY(managed.creator);
        // With Android set above, the refusal comes from status 0 and audit state -1 and not from
        // a desktop platform.
        QVERIFY(!managed.canEdit());
        const TopicBeanData detail = managed.toDetailTopicData();
        QCOMPARE(detail.id, 0);
        QCOMPARE(detail.title, QStringLiteral("周末去哪儿"));
        QCOMPARE(detail.description, QString());
        QCOMPARE(detail.icon, QStringLiteral("i.png"));
        QVERIFY(detail.creator);
        // The bean has no field for the cover, so "c" is lost in the round trip. Code that needs
        // it must keep the original topic.
        QVERIFY(!detail.cover);
        // The bean's status 0 is not passed on: the detail topic has no status at all, so readers
        // must handle the unset case.
        QVERIFY(!detail.status);
    }

    // An application to create a topic can be shown as a created topic. This test fixes which
    // values are carried over.
    void applicationAsCreatedTopic()
    {
        ApplyTopicData apply;
        apply.fromJson(parse(R"({"apply_id":"a1","topic_id":"5","topic_title":"t","topic_description":"d",)"
                             R"("topic_icon":"i","status":1})"));
        // The topic_ keys lose their prefix, and topic_id "5" becomes the number 5. The status is
        // copied, apply_id does not appear, and fields an application knows nothing about are
        // written as null.
        QCOMPARE(dump(apply.transformTopic().toJson()),
            QStringLiteral(R"({"id":5,"title":"t","description":"d","icon":"i","status":1,"audit_state_desc":null,)"
                           R"("audit_state":null,"audit_result":null,"new_feed_num":null,"health_status":null,)"
                           R"("health_desc":null})"));
    }

    // Separates two kinds of failure: a missing required value raises NotInitialized when it is
    // used or written, while a value of the wrong type raises TypeError already during reading.
    void requiredFieldsOfPlatforms()
    {
        // Converts, but its list of inputs cannot be used or written.
        AddContentSource platform;
        platform.fromJson(parse(R"({"platform_list_id_mapping":"wb","icon_url":"i","name":"微博"})"));
        QCOMPARE(errorKind([&] { platform.params.get(); }), JsonConvertError::NotInitialized);
        // The message names the field params and not the JSON key params_list, so searching a
        // reply for the name in the message will not find it.
        QVERIFY(errorOf([&] { platform.toJson(); }).contains(QLatin1String("params")));
        AddContentSourceParam param;
        param.fromJson(parse(R"({"p_key":"url"})"));
        // Only p_key was given. The description is the next required field, so the message must
        // name that one and not key.
        QVERIFY(errorOf([&] { param.toJson(); }).contains(QLatin1String("desc")));
        QCOMPARE(errorKind([] { AddContentSourceParam().fromJson(parse(R"({"p_type":"x"})")); }),
            JsonConvertError::TypeError);
        // For contrast, this record has no required fields, so an empty one is written with null.
        QCOMPARE(dump(AddContentCheckResult().toJson()), QStringLiteral(R"({"source_icon":null})"));

        // A nested platform is read with its required fields unset.
        ApplySource source;
        source.fromJson(parse(R"({"platform":{"name":"n"},"params_values":{"profile_url":"p"}})"));
        // The value that was given can be used although the other required fields of the platform
        // are unset. Each field is checked on its own access.
        QCOMPARE(source.platform->name.get(), QStringLiteral("n"));
        // The missing values are in the nested platform, but writing the outer source fails. One
        // incomplete inner record makes the whole tree unwritable.
        QCOMPARE(errorKind([&] { source.toJson(); }), JsonConvertError::NotInitialized);
    }

    // The texts are produced here, while the table is built, and the rows carry finished strings.
    // A failure inside toString would therefore appear while the data is prepared and not in a
    // row.
    void textForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        UserBeanData user;
        // The token contains the marker SECRET, which textForms looks for in the result.
        user.fromJson(parse(R"({"uid":"7","token":"tok-SECRET-1"})"));
        // The uid sent as "7" is shown as a number, and the token is left out completely, without
        // even a placeholder.
        QTest::newRow("credentials") << user.toString() << "{uid:7}";
        QTest::newRow("credentials without uid") << UserBeanData().toString() << "{uid:null}";
        VerifyLoginCodeResult login;
        login.fromJson(parse(R"({"uid":7,"token":"tok-SECRET-1"})"));

        FeedbackBean feedback;
        feedback.fromJson(parse(R"({"wechat_id":"kf01","weibo_id":"lumo"})"));
        // Compared character by character, including the spaces after the opening brace and before
        // the first colon. A value that is not set is shown as null.
        QTest::newRow("feedback") << feedback.toString()
                                  << "{ weChatCustomerId : kf01, weChatOffiAccountId: null, weiboId: lumo}";
        UserServiceAgreementBean service;
        service.url = QStringLiteral("https://a/s");
        QTest::newRow("service agreement") << service.toString() << "{url: https://a/s}";
        QTest::newRow("privacy agreement") << UserPrivacyAgreementBean().toString() << "{url: null}";
        QTest::newRow("deregister agreement") << UserDeregisterAgreementBean().toString() << "{url: null}";

        ShareBean share;
        share.sharePlatform = SharePlatform::weChatTimeLine;
        share.content = QStringLiteral("内容");
        share.shareTitle = QStringLiteral("标题");
        share.url = QStringLiteral("https://s/1");
        // Set only to prove that it stays out of the text: neither the path nor a field name for
        // it occurs in the expected string.
        share.imagePath = QStringLiteral("/tmp/long.png");
        // Values are given by position: page, id, share type, channel and activity id. The last
        // three are left unset and must be printed as null.
        share.shareTrackItem = ShareTrackItem { QStringLiteral("detail"), QStringLiteral("9"), {}, {}, {} };
        QTest::newRow("share request")
            << share.toString()
            << "ShareBean{sharePlatform: SharePlatform.weChatTimeLine, content: 内容, hasVideo: null, desc: null, "
               "userId: null, shareTitle: 标题, userName: null, pic: null, url: https://s/1, atUser: null, "
               "miniName: null, miniPath: null, extraLinkParams: null, shareTrackItem: ShareTrackItem{page: detail, "
               "id: 9, shareType: null, channel: null, activityId: null}, isJsCallNative: false}";
    }

    // Compares the prepared text and then looks for two values that must not reach a text form,
    // which is the kind of string that ends up in logs.
    void textForms()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
        // This and the next check still hold if someone adapts an expected text to a changed
        // toString. Pasting the new output into the table would not hide a printed token or image
        // path.
        QVERIFY(!text.contains(QLatin1String("SECRET")));
        QVERIFY(!text.contains(QLatin1String("/tmp/long.png")));
    }

    // The uid and token must come out of the record map complete, although toString hides the
    // token.
    void credentialsRecord()
    {
        UserBeanData user;
        // The uid text has blanks on both sides and is still read as 42. The token arrives as a
        // number and is turned into text.
        user.fromJson(parse(R"({"uid":" 42 ","token":123})"));
        QCOMPARE(user.uid, 42);
        QCOMPARE(user.token, QStringLiteral("123"));
        // The token goes only into the record's map, for the session store.
        QCOMPARE(dump(user.toJson()), QStringLiteral(R"({"uid":42,"token":"123"})"));
        // Unset credentials keep their keys and are written as null, not as 0 or an empty string.
        QCOMPARE(dump(UserBeanData().toJson()), QStringLiteral(R"({"uid":null,"token":null})"));
    }

    // The first column is raw JSON that is pasted into the record, so quotes inside it make a
    // string and null stays the JSON literal.
    void shareDate_data()
    {
        QTest::addColumn<QString>("currentTime");
        QTest::addColumn<QString>("date");
        // 2023-05-06 18:30 UTC is already the 7th in Shanghai.
        QTest::newRow("10 digits, seconds") << "1683397800"
                                            << "2023/5/7";
        // The same instant as the row above multiplied by 1000, so both must give the same day.
        // Only the number of digits tells the two units apart.
        QTest::newRow("13 digits, milliseconds") << "1683397800000"
                                                 << "2023/5/7";
        // The quotes are part of the JSON, so the record has to read the number from a string
        // before it judges the digits.
        QTest::newRow("seconds as text") << "\"1683397800\""
                                         << "2023/5/7";
        // As milliseconds, 10000000000 is 115 days and 17:46:40 after the start of 1970. That is
        // 26 April in UTC and 27 April at 01:46:40 in Shanghai. Read as seconds it would fall in
        // the year 2286.
        QTest::newRow("11 digits count as milliseconds") << "10000000000"
                                                         << "1970/4/27";
        // Zero is treated as no time given, not as 1 January 1970, so the date comes from the
        // clock fixed in shareDate.
        QTest::newRow("zero: the server clock") << "0"
                                                << "2024/1/2";
        QTest::newRow("negative: the server clock") << "-5"
                                                    << "2024/1/2";
        QTest::newRow("absent: the server clock") << "null"
                                                  << "2024/1/2";
    }

    // Fixes the clock, reads one time value and compares the formatted date. The date has neither
    // leading zeros nor a time part.
    void shareDate()
    {
        QFETCH(QString, currentTime);
        QFETCH(QString, date);
        // The expected dates hold only in this zone, so the test stops here when the process was
        // started without TZ set to it. It gives a clear cause instead of dates that are one day
        // off.
        QCOMPARE(qEnvironmentVariable("TZ"), QStringLiteral("Asia/Shanghai"));
        // 2024-01-01 17:00 UTC: the 2nd in Shanghai, the 1st in UTC.
        TimeUtil::setDeviceClockForTest([] { return qint64(1704128400000); });
        PicShareInfo info;
        // The raw piece is inserted before parsing. With "null" the map becomes
        // {"currentTime":null}, so the key exists but has no value.
        info.fromJson(Json::parse(QStringLiteral(R"({"currentTime":%1})").arg(currentTime).toStdString()));
        QCOMPARE(info.formatTime(), date);
    }

    // The card shows a date only for a usable time, and gives no value otherwise.
    void hotEventsCardDate()
    {
        TplHotEvents events;
        QVERIFY(!events.showTime());
        // This is the first second of the day in Shanghai and still 16:00 on the 15th in UTC, so
        // formatting in the wrong zone would give 2023.1.15. The format uses dots, unlike the
        // slashes of the share picture.
        events.currentTime = 1673798400; // 2023-01-16 00:00 in Shanghai
        QCOMPARE(events.showTime(), QStringLiteral("2023.1.16"));
        // Seconds this large cannot be multiplied by 1000 within 64 bits. The card must answer
        // with no text and not with a date from an overflowed number.
        events.currentTime = std::numeric_limits<qint64>::max();
        QVERIFY(!events.showTime());
    }

    // In the last two columns an empty string means that the card gives no value. The test checks
    // that separately, so a card returning an empty text would fail.
    void recommendCards_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("trackType");
        QTest::addColumn<QString>("trackContent");
        QTest::addColumn<QString>("jumpUrl");
        // The tracking content joins the template number and the topic id with an underscore, so
        // template 7 with topic 42 gives 7_42.
        QTest::newRow("event") << R"({"tpl":7,"topic":{"id":42}})"
                               << "event"
                               << "1"
                               << "7_42"
                               << "";
        // The topic map exists but has no id. The word null takes its place, and the content is
        // still reported.
        QTest::newRow("event without topic id") << R"({"tpl":7,"topic":{}})"
                                                << "event"
                                                << "1"
                                                << "7_null"
                                                << "";
        QTest::newRow("colour as text") << R"({"tpl":"9","topic":{"id":1}})"
                                        << "topicColor"
                                        << "1"
                                        << "9_1"
                                        << "";
        QTest::newRow("rows") << R"({"tpl":8,"topic":{"id":3}})"
                              << "topicRows"
                              << "1"
                              << "8_3"
                              << "";
        // Both newFeature and activity are filled with different addresses, so taking the wrong
        // one shows at once: n is expected here and a for template 11.
        QTest::newRow("new feature") << R"({"tpl":10,"newFeature":{"jumpUrl":"n"},"activity":{"jumpUrl":"a"}})"
                                     << "newFeature"
                                     << "4"
                                     << ""
                                     << "n";
        // The address of the activity is not used as a substitute. Without its own content the
        // card keeps its type and tracking type but has no jump address.
        QTest::newRow("new feature without content") << R"({"tpl":10,"activity":{"jumpUrl":"a"}})"
                                                     << "newFeature"
                                                     << "4"
                                                     << ""
                                                     << "";
        QTest::newRow("web activity") << R"({"tpl":11,"newFeature":{"jumpUrl":"n"},"activity":{"jumpUrl":"a"}})"
                                      << "h5Activity"
                                      << "2"
                                      << ""
                                      << "a";
        // The type depends on the template number alone: no hotEvents content is given and the
        // card is still of that type.
        QTest::newRow("hot events") << R"({"tpl":12})"
                                    << "hotEvents"
                                    << "5"
                                    << ""
                                    << "";
        // The first number after the known ones. It leads to the empty type with tracking type 3,
        // the same as template 0 and a missing template in the rows below.
        QTest::newRow("13") << R"({"tpl":13})"
                            << "empty"
                            << "3"
                            << ""
                            << "";
        QTest::newRow("0") << R"({"tpl":0})"
                           << "empty"
                           << "3"
                           << ""
                           << "";
        QTest::newRow("absent") << R"({})"
                                << "empty"
                                << "3"
                                << ""
                                << "";
    }

    // Reads one card and checks its type, tracking values and jump address against the row.
    void recommendCards()
    {
        QFETCH(QString, card);
        QFETCH(QString, type);
        QFETCH(QString, trackType);
        QFETCH(QString, trackContent);
        QFETCH(QString, jumpUrl);
        RecommendTpl tpl;
        tpl.fromJson(Json::parse(card.toStdString()));
        QCOMPARE(recommendCardTypeText(tpl.type()), "RecommendCardType." + type);
        QCOMPARE(tpl.trackType(), trackType);
        QCOMPARE(tpl.trackContent().value_or(QString()), trackContent);
        // value_or above makes a missing value and an empty text look alike. This check separates
        // them: a value must exist exactly when the row expects a text.
        QCOMPARE(tpl.trackContent().has_value(), !trackContent.isEmpty());
        QCOMPARE(tpl.jumpUrl().value_or(QString()), jumpUrl);
        QCOMPARE(tpl.jumpUrl().has_value(), !jumpUrl.isEmpty());
    }

    // Some fields of a card are display state and have no key in its JSON. Going through a map and
    // back must return them to their defaults.
    void recommendCardLocalFieldsAreNotKept()
    {
        RecommendTpl card;
        card.fromJson(parse(R"({"tpl":9,"topic":{"id":1}})"));
        // The three values set here differ from the defaults checked below, so any of them
        // slipping into the map would be noticed.
        card.colorIndex = 2;
        card.eventCardStyle = EventCardStyle::style2;
        card.headerHeight = 80;
        RecommendTpl back;
        back.fromJson(card.toJson());
        // The template number does survive, which shows that the record was really written and
        // read, and that the defaults below are not the result of an empty read.
        QCOMPARE(back.tpl, 9);
        QCOMPARE(back.colorIndex, 0);
        QCOMPARE(eventCardStyleText(back.eventCardStyle), QStringLiteral("EventCardStyle.style1"));
        QVERIFY(!back.headerHeight);
    }

    // Each row gives a task, the state it must report and whether it still shows as loading.
    void linkImportTasks_data()
    {
        QTest::addColumn<QString>("task");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("loading");
        QTest::newRow("no status") << R"({"url":"u"})"
                                   << "checking" << true;
        // Status 1 alone is not enough: until the feed is present the task stays in checking and
        // keeps loading.
        QTest::newRow("done without item") << R"({"status":1})"
                                           << "checking" << true;
        QTest::newRow("done with item") << R"({"status":1,"feed":{"id":3}})"
                                        << "success" << false;
        // Failure ends the loading state without a feed, so a screen waiting for it does not wait
        // on.
        QTest::newRow("failed") << R"({"status":2})"
                                << "failed" << false;
        // A status outside the handled ones counts as still processing and not as failed.
        QTest::newRow("other") << R"({"status":7})"
                               << "processing" << true;
    }

    // Reads one task and checks its state and its loading flag, which must agree: only success and
    // failed stop loading in these rows.
    void linkImportTasks()
    {
        QFETCH(QString, task);
        QFETCH(QString, state);
        QFETCH(bool, loading);
        TopicManagerContentSource source;
        source.fromJson(Json::parse(task.toStdString()));
        QCOMPARE(topicManagerContentSourceStatusText(source.state()), "TopicManagerContentSourceStatus." + state);
        QCOMPARE(source.showLoading(), loading);
    }

    void linkImportTaskWriters()
    {
        TopicManagerContentSource task;
        // The task id arrives as the number 88 and is written as text, while the missing status is
        // written as 0 and the missing feed as null.
        task.fromJson(parse(R"({"url":"x.cn/1","taskId":88})"));
        QCOMPARE(dump(task.toJson()), QStringLiteral(R"({"url":"x.cn/1","status":0,"taskId":"88","feed":null})"));
        QCOMPARE(errorKind([] { TopicManagerContentSource().fromJson(parse(R"({"status":"x"})")); }),
            JsonConvertError::TypeError);
        // In this record the task id goes the other way: the text "88" is written as the number
        // 88. Code passing an id between the two records has to convert it.
        QCOMPARE(dump(JsonConvert::fromJsonAsT<CreateAntTask>(parse(R"({"taskId":"88"})")).toJson()),
            QStringLiteral(R"({"taskId":88})"));
        const auto withFeed = JsonConvert::fromJsonAsT<TopicManagerTaskList>(parse(R"({"taskList":[{"feed":{}}]})"));
        // An empty feed map still makes a full feed record, which writes its 54 keys. They are the
        // keys listed for FeedBeanData in everyKindInDispatchOrder_data.
        QCOMPARE(withFeed.toJson()["taskList"][0]["feed"].size(), std::size_t(54));

        // Message counts: the first unset required field is named.
        MessageCount count;
        count.fromJson(parse(R"({"type":1})"));
        QVERIFY(errorOf([&] { count.toJson(); }).contains(QLatin1String("count")));
        // A second read into the same object adds the count and leaves the type from the first
        // read alone, because the map has no type key. Reading does not reset a record first.
        count.fromJson(parse(R"({"count":"3"})"));
        QCOMPARE(dump(count.toJson()), QStringLiteral(R"({"count":3,"type":1})"));
    }

    // Covers lists of messages, required fields that are missing or malformed, and the time text
    // that is kept after its first use.
    void messages()
    {
        MessListResult page;
        page.fromJson(parse(R"({"unread_num":2,"msg_list":[{"msg_id":1},{"msg_id":"2","create_time":1}]})"));
        QCOMPARE(page.unreadNum.get(), 2);
        QVERIFY(page.msgList->at(0).isRead); // the list, not the record, clears it
        // The first message came without create_time and is still in the list. Only asking for the
        // time fails, so one incomplete message does not cost the page.
        QCOMPARE(errorKind([&] { page.msgList->at(0).time.get(); }), JsonConvertError::NotInitialized);
        QCOMPARE(page.msgList->at(1).id.get(), 2);

        MessageModel noId;
        noId.fromJson(parse(R"({"title":"t"})"));
        // A missing id passes reading and fails on use; the next line shows that an id that is no
        // number fails while reading.
        QCOMPARE(errorKind([&] { noId.id.get(); }), JsonConvertError::NotInitialized);
        QCOMPARE(errorKind([] { MessageModel().fromJson(parse(R"({"msg_id":"abc"})")); }), JsonConvertError::TypeError);
        // The number 1 is not accepted as a boolean, although number fields in these records do
        // accept text.
        QCOMPARE(errorKind([] { MessListResult().fromJson(parse(R"({"has_more":1})")); }), JsonConvertError::TypeError);

        // The time text is made once and kept.
        TimeUtil::setDeviceClockForTest([] { return qint64(1704128400000); });
        MessageModel message;
        // The message is 400 seconds older than the fixed clock (1704128400 minus 1704128000), so
        // the text does not depend on when the test runs.
        message.fromJson(parse(R"({"create_time":1704128000})"));
        const QString first = message.showTime();
        // Needed for the comparison below to mean something: two empty texts would be equal as
        // well.
        QVERIFY(!first.isEmpty());
        message.time = 1;
        // The time was changed to 1 but the first text is returned. A message object whose time
        // changes after showTime was called will not show the new time.
        QCOMPARE(message.showTime(), first);
    }

    // Covers the records exchanged with web pages: the info given to a page, the image preview
    // parameters and the calls a page makes.
    void pageBridge()
    {
        WebGetInfo info;
        info.fromJson(parse(R"({"userInfo":{},"deviceInfo":{"os":"macOS"}})"));
        // An empty user map is written with empty strings, not null, so a page can read the fields
        // as text. Compare the check below, where the absent user itself is null.
        QCOMPARE(dump(info.toJson()["userInfo"]),
            QStringLiteral(R"({"userId":"","token":"","nickname":"","avatar":"","tel":""})"));
        QCOMPARE(dump(WebGetInfo().toJson()),
            QStringLiteral(R"({"sessionId":null,"version":null,"channelId":null,"userInfo":null,"deviceInfo":null})"));

        const auto preview = WebPreviewImgsParams::fromJsonMap(parse(R"({"imgs":[{"url":"a","width":"3"}],"i":"1"})"));
        // Both the index and the image width were sent as text and must arrive as numbers.
        QCOMPARE(preview.i, 1);
        QCOMPARE(preview.imgs->at(0).width, 3);

        const auto call = JsRequestBean::fromJson(parse(R"({"handler":"getInfo"})"));
        QCOMPARE(call.handlerText(), QStringLiteral("getInfo"));
        // params and callbackHandler are optional in a call, and leaving them out keeps them
        // unset.
        QVERIFY(!call.params && !call.callbackHandler);
        // paramsMap gives an empty map where params is unset, so a handler can look up keys
        // without checking first.
        QCOMPARE(dump(call.paramsMap()), QStringLiteral("{}"));
        // A handler sent as a number is still usable as a name: 5 becomes the text 5.
        QCOMPARE(JsRequestBean::fromJson(parse(R"({"handler":5,"callbackHandler":"cb"})")).handlerText(),
            QStringLiteral("5"));
        // The parameters are passed on unchanged: nested lists and nulls survive, and b stays
        // before a because key order is kept.
        const auto withParams = JsRequestBean::fromJson(parse(R"({"params":{"b":[1,{"c":null}],"a":1}})"));
        QCOMPARE(dump(*withParams.params), QStringLiteral(R"({"b":[1,{"c":null}],"a":1})"));
        // Parameters must be a map. A list is rejected while the call is read, before a handler
        // could see it.
        QCOMPARE(errorKind([] { JsRequestBean::fromJson(parse(R"({"params":[1]})")); }), JsonConvertError::TypeError);
    }

    // An envelope declared with text data gives its text instead of failing.
    void textDataReply()
    {
        // The data is plain text and not a record. It must be taken as it is, and status 200
        // counts as success.
        const auto ok = BaseResponse<QString>::fromJson(parse(R"({"status":200,"data":"已提交"})"));
        QVERIFY(ok.isSuccess());
        QCOMPARE(ok.data, QStringLiteral("已提交"));
        // A number in the data is turned into its text, so 12 becomes "12".
        const auto number = BaseResponse<QString>::fromJson(parse(R"({"status":200,"data":12})"));
        QCOMPARE(number.data, QStringLiteral("12"));
        // Without data the reply is read without an error and data stays unset, which a caller can
        // tell from an empty text.
        const auto none = BaseResponse<QString>::fromJson(parse(R"({"status":200})"));
        QVERIFY(!none.data);
    }
};

// Starts the tests with a core application only, so no display is needed. The moc output is
// included after it because the class with Q_OBJECT is defined in this source and has no header of
// its own.
QTEST_GUILESS_MAIN(TestRecordsMore)
#include "tst_records_more.moc"
