// The sample back end as the client meets it: the real routes and fixtures served over TLS on a
// free port in this process, the client's own request code (signed, as the back end checks), and
// what one run remembers: posted comments and replies, favourites, subscriptions, votes, push
// settings, created and edited topics, cancelled accounts, read messages and deletions, gone again
// when the back end restarts. The fixtures tell one story: one record per topic and item id, each
// item's own comments, and every address they hand out served by the back end; every link in them
// opens in the client's link handler.
#include "common/event_bus/event_bus_util.h"
#include "common/message/message_manager.h"
#include "common/message/message_net_api.h"
#include "common/net/base_request_params.h"
#include "common/net/net_api.h"
#include "common/net/net_exception.h"
#include "common/net/net_manager.h"
#include "common/platform/host_platform.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/qz_overlay/qz_route_result.h"
#include "common/widgets/subscribe/subscribe_manager.h"
#include "common/widgets/subscribe/subscribed_topics_loader.h"
#include "fake_backend.h"
#include "feature/account/collection_api.h"
#include "feature/account/my_collection_view_model.h"
#include "feature/comment/comment_net_api.h"
#include "feature/comment/comment_util.h"
#include "feature/create_subject/create_list_view_model.h"
#include "feature/create_subject/create_subject_net_api.h"
#include "feature/create_subject/upload_image_repository.h"
#include "feature/detail/feed_detail_net_api.h"
#include "feature/detail/zol_post_api.h"
#include "feature/login/binding_phone_view_model.h"
#include "feature/login/login_view_model.h"
#include "feature/search/result_view_models.h"
#include "feature/subject/subject_api.h"
#include "feature/subject_manager/subject_manager_api.h"
#include "login_routes.h"
#include "model/discover/discover_lists.h"
#include "nav_fixture.h"
#include "sample_backend.h"
#include "sample_state.h"
#include "shell/link/link_events.h"
#include "shell/link/lumo_push_protocol_analysis.h"
#include "shell/router/qz_navigator.h"
#include "shell/shell_hooks.h"
#include "shell/upgrade/app_upgrade_api.h"
#include "source_folder.h"
#include "test_support.h"
#include "upgrade_route.h"

#include <QDirIterator>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QtTest>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

using Json = nlohmann::ordered_json;
using TestSupport::awaitFor;
using TestSupport::awaitVoid;

namespace {
QString fixtures()
{
    return SourceFolder::sampleFixtures();
}
const QString kPhone = QStringLiteral("13812345678");
constexpr int kWait = 8000;

template <typename T> T need(std::optional<T> value)
{
    if (!value) {
        qFatal("request did not complete");
    }
    return std::move(*value);
}

// Every fixture file parsed, by its path under the fixtures (a template's "{id}" as 1).
std::map<QString, Json> fixtureFiles()
{
    std::map<QString, Json> files;
    const QDir root(fixtures());
    QDirIterator it(fixtures(), { QStringLiteral("*.json") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) {
            qFatal("unreadable fixture %s", qPrintable(file.fileName()));
        }
        const QByteArray text = file.readAll().replace("{id}", "1");
        files[root.relativeFilePath(file.fileName())] = Json::parse(text.toStdString(), nullptr, false);
    }
    return files;
}

// Calls `visit` on `node` and then on every value inside it, depth first.
void forEachNode(const Json &node, const std::function<void(const Json &)> &visit)
{
    visit(node);
    if (node.is_structured()) {
        for (const Json &child : node) {
            forEachNode(child, visit);
        }
    }
}

// What the fixtures say of each topic and item, by id: every value a field has anywhere.
struct Records {
    std::map<qint64, std::map<std::string, std::set<std::string>>> topics;
    std::map<qint64, std::map<std::string, std::set<std::string>>> feeds;
};

Records fixtureRecords()
{
    static const std::set<std::string> topicLists { "topic", "topics", "groupData" };
    static const std::set<std::string> feedLists { "feeds", "recentFeeds" };
    static const char *feedKeys[] = { "commentNum", "contentType", "images", "videos", "readCount", "pushTime" };
    Records records;
    // `holder` is the topic whose card lists the node among its items, else null.
    std::function<void(const Json &, const std::string &, const QString &, const Json &)> walk;
    walk = [&](const Json &node, const std::string &key, const QString &file, const Json &holder) {
        if (node.is_array()) {
            for (const Json &child : node) {
                walk(child, key, file, holder);
            }
            return;
        }
        if (!node.is_object()) {
            return;
        }
        Json holds;
        if (node.contains("id") && node["id"].is_number_integer() && node.contains("title")
            && !node.contains("commentId") && !file.startsWith(QLatin1String("GET/tarvo/api/v1/topics/{id}"))
            && !file.contains(QLatin1String("/detail/{id}"))) {
            const bool feed = feedLists.count(key)
                || std::any_of(
                    std::begin(feedKeys), std::end(feedKeys), [&](const char *k) { return node.contains(k); });
            const bool topic = !feed
                && (topicLists.count(key) || node.contains("kind") || node.contains("subscribeCount")
                    || node.contains("icon"));
            if (feed || topic) {
                auto &fields = (feed ? records.feeds : records.topics)[node["id"].get<qint64>()];
                const auto keys = feed
                    ? std::vector<std::string> { "title", "text", "url", "type", "commentNum", "comment_num" }
                    : std::vector<std::string> { "title", "description", "icon", "kind", "subscribeCount",
                          "subscribe_count" };
                // The topic an item is filed under is one of its fields: one topic wherever it is listed,
                // a topic's card that shows it among its items included.
                if (feed && node.contains("topic") && node["topic"].is_object()) {
                    fields["topic"].insert(node["topic"].value("id", Json()).dump());
                }
                if (feed && !holder.is_null()) {
                    fields["topic"].insert(holder.dump());
                }
                for (const std::string &field : keys) {
                    if (node.contains(field)) {
                        fields[field == "subscribe_count" ? "subscribeCount"
                                : field == "comment_num"  ? "commentNum"
                                                          : field]
                            .insert(node[field].dump());
                    }
                }
                if (topic) {
                    holds = node["id"];
                }
            }
        }
        for (const auto &[childKey, child] : node.items()) {
            walk(child, childKey, file, feedLists.count(childKey) ? holds : Json());
        }
    };
    for (const auto &[path, json] : fixtureFiles()) {
        walk(json, std::string(), path, Json());
    }
    return records;
}

// Every address a fixture hands out: the back end's own ("{base}/...", as its path) and others.
struct Addresses {
    QStringList own;
    QStringList outside; // "file key address"
};

Addresses fixtureAddresses()
{
    static const QRegularExpression address(QStringLiteral("\"(\\w+)\"\\s*:\\s*\"((\\{base\\}|https?://)[^\"]*)\""));
    Addresses found;
    QDirIterator files(fixtures(), { QStringLiteral("*.json") }, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly)) {
            qFatal("unreadable fixture %s", qPrintable(file.fileName()));
        }
        const QString name = QDir(fixtures()).relativeFilePath(file.fileName());
        // A template's address as the back end hands it out for a listed item.
        const QString text
            = QString::fromUtf8(file.readAll()).replace(QStringLiteral("{id}"), QStringLiteral("700101"));
        for (auto it = address.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (match.captured(3) == QLatin1String("{base}")) {
                found.own << match.captured(2).mid(6);
            } else {
                found.outside << name + QLatin1Char(' ') + match.captured(1) + QLatin1Char(' ') + match.captured(2);
            }
        }
    }
    return found;
}

// Every link of the app's own scheme that a fixture names.
QStringList fixtureLinks()
{
    static const QRegularExpression link(QStringLiteral("zorvanlu:[^\"\\s]*"));
    QStringList links;
    QDirIterator files(
        fixtures(), { QStringLiteral("*.json"), QStringLiteral("*.html") }, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly)) {
            qFatal("unreadable fixture %s", qPrintable(file.fileName()));
        }
        for (auto it = link.globalMatch(QString::fromUtf8(file.readAll())); it.hasNext();) {
            links << it.next().captured();
        }
    }
    return links;
}
} // namespace

class TestSampleBackend : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_server;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    // Pages and pictures are fetched as a browser does, over a connection kept between fetches: a
    // handshake per fetch, hundreds of them for the pictures, outlasts the time limit in the
    // sanitized build. One manager per back end.
    std::unique_ptr<QNetworkAccessManager> m_pages;
    QList<QSslCertificate> m_authority;

    // A back end as lumo_sample_backend makes it; a second call is a restart.
    void startBackend()
    {
        m_hosts.reset();
        m_pages = std::make_unique<QNetworkAccessManager>();
        m_server = std::make_unique<FakeBackend>();
        installSampleBackend(*m_server, fixtures());
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
    }

    // Logs in as a user does: the code request, then the code of the sample back end.
    void login(const QString &phone = kPhone)
    {
        QVERIFY(need(awaitFor(sendLoginVerifyCode(GetCodeType::message, phone), kWait)));
        QVERIFY(need(awaitFor(verifyLoginCode(QStringLiteral("123456"), phone), kWait)));
        QVERIFY(UserModel::get().isTokenNotEmpty());
    }

    static bool storedAsBound()
    {
        const std::optional<UserInfo> info = UserModel::get().getUserInfo();
        return info && info->isBindMobile.value_or(false);
    }

    static qint64 uid() { return UserModel::get().getUserData()->uid.value_or(0); }

    // The number's account cancelled and the number logged in again: a new account.
    void freshAccount()
    {
        login();
        QCOMPARE(post(QStringLiteral("/tarvo/api/v1/user/deregister"), Json::object()).value("status", 0), 200);
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        login();
    }

    // Every page of a topic's list, newest first.
    static std::vector<qint64> topicListIds(qint64 topicId)
    {
        std::vector<qint64> ids;
        Json query = { { "topicId", QString::number(topicId).toStdString() } };
        for (int pages = 0; pages < 50; ++pages) {
            const Json page = get(QStringLiteral("/tarvo/aggr/topic/topicFeed/v1/list"), query);
            for (const Json &item : page["data"]["data"]) {
                ids.push_back(item["id"].get<qint64>());
            }
            if (!page["data"].value("hasMore", false)) {
                break;
            }
            query["cursor"] = page["data"]["cursor"];
        }
        return ids;
    }

    // What a topic's manager holds: synced and hand-added items, link tasks and sources.
    struct Managed {
        std::vector<Json> synced;
        std::vector<Json> manual;
        size_t tasks = 0;
        size_t sources = 0;
        bool hasSources = false;
    };
    static Managed managed(qint64 topicId)
    {
        Managed held;
        const QString id = QString::number(topicId);
        for (const auto &[type, list] : { std::pair { 1, &held.synced }, std::pair { 2, &held.manual } }) {
            const Json page = get(QStringLiteral("/tarvo/topic/management/v1/feed-list"),
                { { "limit", 20 }, { "topic_id", topicId }, { "generator_type", type } });
            for (const Json &item : page["data"]["data"]) {
                list->push_back(item);
            }
        }
        held.tasks = get(QStringLiteral("/tarvo/antMove/task/v1/list"), { { "topicId", id.toStdString() } })["data"]
                         .value("taskList", Json::array())
                         .size();
        held.sources = get(QStringLiteral("/tarvo/source/v1/list"), { { "topic_id", topicId } })["data"]
                           .value("sources", Json::array())
                           .size();
        held.hasSources
            = get(QStringLiteral("/tarvo/topic/management/v1/topic-info"), { { "topic_id", topicId } })["data"].value(
                "has_sources", true);
        return held;
    }

    // An address of the back end fetched as a browser or the image loader does: unsigned.
    std::pair<int, QByteArray> fetch(const QString &path)
    {
        QNetworkRequest request(QUrl(m_server->baseUrl() + path));
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(m_authority);
        request.setSslConfiguration(ssl);
        std::unique_ptr<QNetworkReply> reply(m_pages->get(request));
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }, kWait)) {
            return { 0, {} };
        }
        return { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll() };
    }

    static Json createTopic(const QString &title, const QString &icon)
    {
        const Json body
            = CreateSubjectNetApi::subjectBody(title, 52, QStringLiteral("沿江绿道与城市骑行活动"), icon, std::nullopt);
        const Json query = BaseRequestParams().makeSignMap(nullptr, HttpRequestType::post, &body);
        const BaseResponse<CreateSubjectData> reply
            = need(awaitFor(NetManager::getCreateSubjectClient().applyCreateSubject(query, body), kWait));
        return reply.data && reply.data->topicId ? Json(*reply.data->topicId) : Json();
    }

    static std::vector<CreateTopic> createdTopics()
    {
        const Json query = baseRequestParamsSign(nullptr);
        const BaseResponse<CreateListData> reply
            = need(awaitFor(NetManager::getCreateSubjectClient().getCreateTopicList(query), kWait));
        return reply.data && reply.data->data ? *reply.data->data : std::vector<CreateTopic>();
    }

    // Any reply as the client receives it, signed with the common parameters.
    static Json get(const QString &path, Json extra = Json::object())
    {
        const Json query = baseRequestParamsSign(&extra);
        NetApi api = NetManager::client<NetApi>();
        return need(awaitFor(api.fetchJson(QStringLiteral("GET"), path, query, Json::object()), kWait));
    }

    static Json post(const QString &path, Json body)
    {
        const Json query = baseRequestParamsSign(nullptr, &body, HttpRequestType::post);
        NetApi api = NetManager::client<NetApi>();
        return need(awaitFor(api.fetchJson(QStringLiteral("POST"), path, query, body), kWait));
    }

    static FeedBeanData detail(qint64 feedId)
    {
        FeedDetailNetApi api = NetManager::client<FeedDetailNetApi>();
        const Json extra = { { "feedId", feedId } };
        BaseResponse<FeedBeanData> reply = need(awaitFor(api.getFeedDetail(baseRequestParamsSign(&extra)), kWait));
        return reply.data.value_or(FeedBeanData());
    }

    static TopicBeanData topic(const QString &id)
    {
        std::shared_ptr<TopicBeanData> topic = need(awaitFor(getSubjectDetail(id), kWait));
        return topic ? *topic : TopicBeanData();
    }

    static std::vector<CommentBean> feedComments(qint64 feedId, qint64 *count = nullptr)
    {
        CommentListBean page = need(awaitFor(qzGetCommentList(feedId, CommentLoadType::refresh), kWait));
        if (count) {
            *count = page.commentCount.value_or(-1);
        }
        return page.data.value_or(std::vector<CommentBean>());
    }

    static std::vector<TopicCommentBean> firstTopicComments(const QString &topicId)
    {
        SubjectDetailMergeBean merged = need(awaitFor(getSubjectMergeData(topicId), kWait));
        return merged.topicCommentList ? merged.topicCommentList->commentList.value_or(std::vector<TopicCommentBean>())
                                       : std::vector<TopicCommentBean>();
    }

    static const TopicCommentBean *findComment(const std::vector<TopicCommentBean> &list, const QString &id)
    {
        const auto it
            = std::find_if(list.begin(), list.end(), [&id](const TopicCommentBean &c) { return c.primaryId() == id; });
        return it == list.end() ? nullptr : &*it;
    }

    static QList<qint64> favouriteIds()
    {
        MyCollectionViewModel favourites;
        if (!awaitVoid(favourites.getList(false), kWait)) {
            qFatal("favourites did not load");
        }
        QList<qint64> ids;
        for (const FeedBeanData &feed : favourites.list()) {
            ids << feed.id.value_or(0);
        }
        return ids;
    }

    static QList<qint64> subscribedIds()
    {
        SubscribedTopicsLoader loader;
        if (!awaitVoid(loader.getList(20), kWait)) {
            qFatal("subscriptions did not load");
        }
        QList<qint64> ids;
        for (const TopicBeanData &topic : loader.list) {
            ids << topic.id.value_or(0);
        }
        return ids;
    }

    // The discover columns' copy of a topic (`key` tells it from an item of the same id).
    static Json discoverTopic(qint64 id, const char *key = "subscribeCount")
    {
        Json found;
        const auto walk = [&](const Json &node) {
            if (node.is_object() && node.value("id", Json()) == id && node.contains(key)) {
                found = node;
            }
        };
        forEachNode(get(QStringLiteral("/tarvo/aggr/channel/v1/discovery")), walk);
        return found;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(awaitVoid(SpUtils::init()));
        LumoPushProtocolAnalysis::setDelaysForTest(10, 10);
        m_authority = QSslCertificate::fromPath(FakeBackend::caFile());
        QVERIFY(!m_authority.isEmpty());
    }

    void init()
    {
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        SpUtils::remove(QString::fromLatin1(MessageManager::kUnreadCountKey));
        MessageManager::reloadForTest();
        startBackend();
    }

    void cleanup()
    {
        m_hosts.reset();
        m_pages.reset();
        m_server.reset();
        ShellHooks::reset();
    }

    // A posted comment comes back first with the text sent and the user who wrote it, in its own
    // feed only, and the counts follow; a deletion takes it out again; a restart forgets it.
    void feedCommentsComeBackAndGo()
    {
        login();
        const qint64 feed = 500201;
        qint64 countBefore = 0;
        const std::vector<CommentBean> before = feedComments(feed, &countBefore);
        QVERIFY(!before.empty());
        const qint64 detailBefore = detail(feed).commentNumValue();
        const QString text = QStringLiteral("第二段的数据来源很扎实 👍 <b>不是标记</b>");

        const BaseResponse<CommentBean> posted = need(awaitFor(qzPostFeedComment(text, feed), kWait));
        QVERIFY(posted.data);
        QCOMPARE(posted.data->contentText(), text);

        qint64 count = 0;
        std::vector<CommentBean> after = feedComments(feed, &count);
        QCOMPARE(count, countBefore + 1);
        QCOMPARE(after.front().contentText(), text);
        QCOMPARE(after.front().user.get().userId.get(), uid());
        QCOMPARE(after.front().user.get().nicknameText(), QStringLiteral("读者5678"));
        QCOMPARE(detail(feed).commentNumValue(), detailBefore + 1);
        const std::vector<CommentBean> other = feedComments(700101);
        QVERIFY(!other.empty());
        QVERIFY(
            std::none_of(other.begin(), other.end(), [&](const CommentBean &c) { return c.contentText() == text; }));

        // Someone else's comment cannot be deleted; one's own goes from the list and the count.
        QVERIFY_THROWS_EXCEPTION(NetException, awaitVoid(qzDeleteComment(before.front().commentId.get()), kWait));
        QVERIFY(awaitVoid(qzDeleteComment(after.front().commentId.get()), kWait));
        after = feedComments(feed, &count);
        QCOMPARE(count, countBefore);
        QCOMPARE(after.front().commentId.get(), before.front().commentId.get());
        QCOMPARE(detail(feed).commentNumValue(), detailBefore);

        QVERIFY(awaitFor(qzPostFeedComment(text, feed), kWait));
        startBackend();
        QVERIFY(feedComments(feed).front().contentText() != text);
    }

    // The chat room: a comment posted to one topic leads that topic's first page; a reply joins
    // its comment's replies (a reply to a reply stays under the same comment) and its count; each
    // deletion takes back what it named.
    void topicCommentsAndRepliesComeBackAndGo()
    {
        login();
        const QString text = QStringLiteral("返回舱落地那一刻真激动");
        const BaseResponse<TopicCommentBean> comment = need(awaitFor(qzPostTopicComment(text, 1001), kWait));
        QVERIFY(comment.data);
        QCOMPARE(comment.data->contentText(), text);
        std::vector<TopicCommentBean> first = firstTopicComments(QStringLiteral("1001"));
        QCOMPARE(first.front().contentText(), text);
        QCOMPARE(first.front().commentId, comment.data->commentId);
        QCOMPARE(first.front().user.get().nicknameText(), QStringLiteral("读者5678"));
        QVERIFY(!findComment(firstTopicComments(QStringLiteral("1002")), comment.data->commentId));

        const QString parent = QStringLiteral("90001");
        const qint64 repliesBefore = findComment(first, parent)->replyCount;
        const QString answer = QStringLiteral("同感，全家都在看");
        const BaseResponse<TopicCommentBean> reply = need(awaitFor(qzPostReplyComment(answer, parent, 1001), kWait));
        QVERIFY(reply.data);
        QCOMPARE(reply.data->commentId, parent);
        QCOMPARE(reply.data->contentText(), answer);
        QCOMPARE(reply.data->replyToUser->nicknameText(), QStringLiteral("林间小鹿"));
        const BaseResponse<TopicCommentBean> deep
            = need(awaitFor(qzPostReplyComment(QStringLiteral("+1"), reply.data->id, 1001), kWait));
        QCOMPARE(deep.data->commentId, parent);
        QCOMPARE(deep.data->replyToId, reply.data->id);
        QCOMPARE(deep.data->replyToUser->nicknameText(), QStringLiteral("读者5678"));

        first = firstTopicComments(QStringLiteral("1001"));
        QCOMPARE(findComment(first, parent)->replyCount, repliesBefore + 2);
        TopicMergeCommentsResult replies
            = need(awaitFor(loadMoreReply(parent, QString(), QStringLiteral("1001")), kWait));
        QVERIFY(findComment(*replies.replyList, reply.data->id));
        QCOMPARE(findComment(*replies.replyList, reply.data->id)->contentText(), answer);

        QVERIFY(need(awaitFor(deleteTopicCommentReply(deep.data->id), kWait)));
        QVERIFY(need(awaitFor(deleteTopicComment(comment.data->commentId), kWait)));
        first = firstTopicComments(QStringLiteral("1001"));
        QVERIFY(!findComment(first, comment.data->commentId));
        QCOMPARE(findComment(first, parent)->replyCount, repliesBefore + 1);
        replies = need(awaitFor(loadMoreReply(parent, QString(), QStringLiteral("1001")), kWait));
        QVERIFY(findComment(*replies.replyList, reply.data->id));
        QVERIFY(!findComment(*replies.replyList, deep.data->id));

        // Another user's comment stays.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^deleteTopicComment")));
        QVERIFY_THROWS_EXCEPTION(NetException, awaitFor(deleteTopicComment(parent), kWait));
        QVERIFY(findComment(firstTopicComments(QStringLiteral("1001")), parent));
    }

    // A favourite added shows first in the favourites and as collected in its detail; a removed one
    // (added in this run or one of the fixtures') leaves both. Logged out nothing is collected.
    void favouritesFollowAddAndRemove()
    {
        QVERIFY(!need(awaitFor(addCollection(500203), kWait)));
        login();
        const QList<qint64> before = favouriteIds();
        QVERIFY(!before.isEmpty() && !before.contains(500203));
        const FeedBeanData unsaved = detail(500203);
        QVERIFY(!unsaved.isCollectedValue());

        QVERIFY(need(awaitFor(addCollection(500203), kWait)));
        QVERIFY(need(awaitFor(addCollection(500203), kWait))); // already there: accepted, not doubled
        QList<qint64> after = favouriteIds();
        QCOMPARE(after.size(), before.size() + 1);
        QCOMPARE(after.first(), 500203);
        QVERIFY(detail(500203).isCollectedValue());
        QCOMPARE(detail(500203).collectedNumValue(), unsaved.collectedNumValue() + 1);

        QVERIFY(need(awaitFor(deleteCollection(500203), kWait)));
        QVERIFY(need(awaitFor(deleteCollection(before.first()), kWait)));
        after = favouriteIds();
        QVERIFY(!after.contains(500203) && !after.contains(before.first()));
        QCOMPARE(after.size(), before.size() - 1);
        QVERIFY(!detail(500203).isCollectedValue());
        QVERIFY(!detail(before.first()).isCollectedValue());
        QCOMPARE(detail(500203).collectedNumValue(), unsaved.collectedNumValue());
    }

    // The detail of a listed item is that item (its text, topic and counts), not the shared
    // template's, and the reactions sent from its page count in every later answer, lists too.
    void detailIsTheListedItem()
    {
        const FeedBeanData opened = detail(700101);
        QCOMPARE(opened.idValue(), 700101);
        QVERIFY(opened.text.value_or(QString()).startsWith(QStringLiteral("神舟二十号乘组")));
        QVERIFY(opened.topic);
        QCOMPARE(opened.topic->title.value_or(QString()), QStringLiteral("神舟二十号载人飞行"));
        QCOMPARE(opened.zolsValue(), 1280);
        QCOMPARE(opened.commentNumValue(), 5);
        QCOMPARE(opened.urlText(), QStringLiteral("%1/p/700101").arg(m_server->baseUrl()));

        QVERIFY(need(awaitFor(zolCountPost(QStringLiteral("700101"), 3), kWait)));
        QCOMPARE(detail(700101).zolsValue(), 1283);
        login();
        const Json feed = get(QStringLiteral("/tarvo/aggr/user/userFeed/v1/list"));
        const Json &rows = feed["data"]["data"];
        const auto row = std::find_if(rows.begin(), rows.end(), [](const Json &item) { return item["id"] == 700101; });
        QVERIFY(row != rows.end());
        QCOMPARE((*row)["zols"].get<qint64>(), 1283);
        // An item with an answer of its own keeps it.
        QCOMPARE(detail(500201).idValue(), 500201);
    }

    // Every list holds items of both roads: a row with an address opens its page (on the desktop,
    // the web window), a row without one opens the in-app detail page, whose detail hands out the
    // item's own page (its text and pictures, a video's cover), its comments, as many as the rows
    // count, and its reactions. Among those without an address are a text, pictures and a video.
    void listsOpenItemsInApp()
    {
        login();
        const auto rowsOf = [](const Json &data) {
            return data.contains("data")    ? data["data"]
                : data.contains("feedList") ? data["feedList"].value("data", Json::array())
                                            : Json::array();
        };
        std::vector<std::pair<QString, Json>> lists;
        for (const auto &[path, query] : std::initializer_list<std::pair<QString, Json>> {
                 { QStringLiteral("/tarvo/aggr/user/userFeed/v1/list"), Json::object() },
                 { QStringLiteral("/tarvo/aggr/feed/recommendFeed/v1/list"), Json::object() },
                 { QStringLiteral("/tarvo/aggr/topic/topicFeed/v1/list"), { { "topicId", "1001" } } },
                 { QStringLiteral("/tarvo/aggr/topic/topicFeed/v1/list"), { { "topicId", "1002" } } },
                 { QStringLiteral("/tarvo/aggr/incidentTopic/v1/detail"), { { "topicId", "1001" } } },
                 { QStringLiteral("/cs/tarvo/v1/feed/search/"), { { "q", "咖啡" }, { "offset", 0 }, { "limit", 20 } } },
                 { QStringLiteral("/tarvo/api/v1/user/collection/feeds"), { { "limit", "20" } } } }) {
            lists.emplace_back(
                path + QString::fromStdString(query.dump()), rowsOf(get(path, query).value("data", Json())));
        }
        // Today's cards and the rows of its hot events list the items they show.
        Json today = Json::array();
        const auto previews = [&](const Json &node) {
            if (node.is_object() && node.contains("recentFeeds")) {
                for (const Json &item : node["recentFeeds"]) {
                    today.push_back(item);
                }
            }
        };
        forEachNode(get(QStringLiteral("/tarvo/aggr/v1/today")), previews);
        lists.emplace_back(QStringLiteral("today"), today);

        std::set<std::string> kinds;
        for (const auto &[name, rows] : lists) {
            QVERIFY2(rows.is_array() && !rows.empty(), qPrintable(name));
            int inApp = 0;
            for (const Json &row : rows) {
                const qint64 id = row.value("id", Json(0)).get<qint64>();
                const QString url = QString::fromStdString(row.value("url", std::string()));
                const FeedBeanData opened = detail(id);
                const QString page = opened.urlText();
                const QString where = QStringLiteral("%1: %2").arg(name).arg(id);
                QVERIFY2(page.startsWith(m_server->baseUrl()), qPrintable(where));
                if (!url.isEmpty()) {
                    QCOMPARE(url, page);
                    continue;
                }
                ++inApp;
                const bool pictures = !row.value("images", Json::array()).empty();
                const bool video = !row.value("videos", Json::array()).empty();
                kinds.insert(video ? "video" : pictures ? "pictures" : "text");
                // Its page shows its own words and pictures.
                const auto [status, body] = fetch(page.mid(m_server->baseUrl().size()));
                QCOMPARE(status, 200);
                const QString html = QString::fromUtf8(body);
                const QString words = opened.title.value_or(QString()).isEmpty() ? opened.text.value_or(QString())
                                                                                 : opened.title.value_or(QString());
                QVERIFY2(!words.isEmpty() && html.contains(words.toHtmlEscaped()), qPrintable(where));
                for (const Json &picture : row.value("images", Json::array())) {
                    const QString address = QString::fromStdString(picture.value("url", std::string()));
                    QVERIFY2(html.contains(address.mid(m_server->baseUrl().size())), qPrintable(where + address));
                }
                for (const Json &clip : row.value("videos", Json::array())) {
                    const QString cover = QString::fromStdString(clip.value("coverUrl", std::string()));
                    QVERIFY2(html.contains(cover.mid(m_server->baseUrl().size())), qPrintable(where + cover));
                }
                // Its comments, as many as its detail and its row count.
                qint64 counted = -1;
                const size_t listed = feedComments(id, &counted).size();
                QCOMPARE(counted, qint64(listed));
                QCOMPARE(opened.commentNumValue(), qint64(listed));
                if (row.contains("commentNum")) {
                    QCOMPARE(row["commentNum"].get<qint64>(), qint64(listed));
                }
                QVERIFY2(opened.zols.has_value(), qPrintable(where));
                // Its bar shows its topic with the topic's icon.
                QVERIFY2(!opened.topic || !opened.topic->icon.value_or(QString()).isEmpty(), qPrintable(where));
            }
            QVERIFY2(inApp > 0, qPrintable(name + QStringLiteral(": every row opens the web window")));
        }
        QCOMPARE(kinds, (std::set<std::string> { "pictures", "text", "video" }));
        const auto withComments = std::count_if(lists.begin(), lists.end(), [&](const auto &list) {
            return std::any_of(list.second.begin(), list.second.end(), [&](const Json &row) {
                return row.value("url", std::string()).empty() && !feedComments(row["id"].get<qint64>()).empty();
            });
        });
        QVERIFY(withComments >= 3);
    }

    // Logged out, every action that needs an account is refused with the login answer and changes
    // nothing; logged in, a like counts once.
    void actionsNeedAnAccount_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("like") << QStringLiteral("/tarvo/like/v1/like")
                              << QByteArray(R"({"entityId":"90001","entityType":1})");
        QTest::newRow("cancel like") << QStringLiteral("/tarvo/like/v1/cancelLike")
                                     << QByteArray(R"({"entityId":"90001","entityType":1})");
        QTest::newRow("comment") << QStringLiteral("/tarvo/comment/feed/comment/add")
                                 << QByteArray(R"({"feed_id":500201,"content":"x"})");
        QTest::newRow("favourite") << QStringLiteral("/tarvo/api/v1/user/collection/feed/add")
                                   << QByteArray(R"({"feed_id":500203})");
    }
    void actionsNeedAnAccount()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        const auto likes = [] {
            return findComment(firstTopicComments(QStringLiteral("1001")), QStringLiteral("90001"))->likeCount;
        };
        const qint64 before = likes();
        const Json answer = post(path, Json::parse(body.toStdString()));
        QCOMPARE(answer.value("status", 0), 403);
        QCOMPARE(QString::fromStdString(answer.value("desc", std::string())), QStringLiteral("请先登录"));
        QCOMPARE(likes(), before);
        if (path.endsWith(QLatin1String("/like"))) {
            login();
            QCOMPARE(post(path, Json::parse(body.toStdString())).value("status", 0), 200);
            QCOMPARE(likes(), before + 1);
        }
    }

    // Subscribing on one topic shows on its page, in the subscribed list and on every list that
    // shows the topic, with the count; leaving a topic takes it (and its items) off them.
    void subscriptionsShowOnEveryList()
    {
        login();
        const TopicBeanData fresh = topic(QStringLiteral("1211"));
        QVERIFY(!fresh.isSubscribedValue());
        const qint64 discoverCount = discoverTopic(1211).value("subscribeCount", qint64(-1));
        QVERIFY(!subscribedIds().contains(1211));

        QVERIFY(need(awaitFor(SubscribeManager::get().changeSubscribeStatus(
                                  SubscribeActions::toSubscribe, nullptr, std::nullopt, QStringLiteral("1211")),
            kWait)));
        QVERIFY(topic(QStringLiteral("1211")).isSubscribedValue());
        QCOMPARE(topic(QStringLiteral("1211")).subscribeCountValue(), fresh.subscribeCountValue() + 1);
        QCOMPARE(subscribedIds().first(), 1211);
        const Json listed = discoverTopic(1211);
        QCOMPARE(listed.value("isSubscribed", false), true);
        QCOMPARE(listed.value("subscribeCount", qint64(-1)), discoverCount + 1);

        QVERIFY(topic(QStringLiteral("1001")).isSubscribedValue());
        const qint64 spaceCount = topic(QStringLiteral("1001")).subscribeCountValue();
        QVERIFY(need(awaitFor(SubscribeManager::get().changeSubscribeStatus(
                                  SubscribeActions::toUnsubscribe, nullptr, std::nullopt, QStringLiteral("1001")),
            kWait)));
        QVERIFY(!topic(QStringLiteral("1001")).isSubscribedValue());
        QCOMPARE(topic(QStringLiteral("1001")).subscribeCountValue(), spaceCount - 1);
        QVERIFY(!subscribedIds().contains(1001));
        QCOMPARE(discoverTopic(1001).value("isSubscribed", true), false);
        const Json home = get(QStringLiteral("/tarvo/aggr/user/userFeed/v1/list"));
        QVERIFY(!home["data"]["data"].empty());
        for (const Json &item : home["data"]["data"]) {
            QVERIFY(item["topic"]["id"] != 1001);
        }

        // Nobody logged in has subscribed to anything.
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        QVERIFY(!topic(QStringLiteral("1002")).isSubscribedValue());
        QCOMPARE(discoverTopic(1211).value("isSubscribed", true), false);
    }

    // An item its topic's manager deletes leaves the subscription feed and the favourites, and its
    // page answers that it is gone.
    void deletedItemsLeaveEveryList()
    {
        login();
        const auto homeIds = [] {
            QList<qint64> ids;
            const Json reply = get(QStringLiteral("/tarvo/aggr/user/userFeed/v1/list"));
            for (const Json &item : reply["data"]["data"]) {
                ids << item.value("id", qint64(0));
            }
            return ids;
        };
        QVERIFY(homeIds().contains(700101));
        QVERIFY(need(awaitFor(addCollection(700101), kWait)));
        QVERIFY(favouriteIds().contains(700101));

        QVERIFY(awaitFor(SubjectManagerNet::deleteFeed(700101), kWait));
        QVERIFY(!homeIds().contains(700101));
        QVERIFY(homeIds().contains(700102));
        QVERIFY(!favouriteIds().contains(700101));
        const Json gone = get(QStringLiteral("/tarvo/aggr/feed/v1/detail"), { { "feedId", 700101 } });
        QCOMPARE(gone.value("status", 0), 700);
    }

    // Search and the events tab page as the client asks: a first page with more to come, then the
    // page from the offset the client sends (for contents, the one the back end gave), no item
    // twice; the hits are marked for the query searched.
    void searchAndEventsPage()
    {
        ResultContentViewModel contents;
        contents.setQuery(QStringLiteral("咖啡"));
        QVERIFY(awaitVoid(contents.loadSearchResult(), kWait));
        QVERIFY(contents.isSuccess());
        QCOMPARE(contents.feedCount(), 20);
        QVERIFY(contents.hasMore());
        QCOMPARE(contents.offset(), 20);
        QVERIFY(awaitVoid(contents.loadSearchResult(true), kWait));
        QCOMPARE(contents.feedCount(), 39);
        QVERIFY(!contents.hasMore());
        QSet<qint64> ids;
        for (const FeedBeanData &feed : contents.feedList()) {
            ids.insert(feed.idValue());
            QVERIFY((feed.title.value_or(QString()) + feed.text.value_or(QString())).contains(QStringLiteral("咖啡")));
        }
        QCOMPARE(ids.size(), 39);

        // Newest first, each marked in its own title.
        contents.setQuery(QStringLiteral("云南"));
        QVERIFY(awaitVoid(contents.loadSearchResult(), kWait));
        QVERIFY(!contents.hasMore());
        FeedBeanData yunnan = contents.feedList().front();
        QCOMPARE(yunnan.idValue(), 880101);
        QCOMPARE(
            yunnan.highlightStyle(), std::optional<QString>(QStringLiteral("今年的<em>云南</em>咖啡豆为什么涨价了？")));

        ResultTopicViewModel topics;
        topics.setQuery(QStringLiteral("拿铁"));
        QVERIFY(awaitVoid(topics.loadSearchResult(), kWait));
        QCOMPARE(topics.topicCount(), 1);
        QVERIFY(!topics.hasMore());
        QCOMPARE(topics.topicList().front().highlightField, std::optional<QString>(QStringLiteral("title")));
        QCOMPARE(
            topics.topicList().front().highlightStyle, std::optional<QString>(QStringLiteral("<em>拿铁</em>艺术")));
        // The same topic found by its description: marked once there, whatever the fixture marked.
        topics.setQuery(QStringLiteral("咖啡"));
        QVERIFY(awaitVoid(topics.loadSearchResult(), kWait));
        const std::vector<TopicBeanData> found = topics.topicList();
        const auto latte = std::find_if(
            found.begin(), found.end(), [](const TopicBeanData &topic) { return topic.idValue() == 2102; });
        QVERIFY(latte != found.end());
        QCOMPARE(latte->highlightField, std::optional<QString>(QStringLiteral("description")));
        QVERIFY(latte->highlightStyle->startsWith(QStringLiteral("奶泡、拉花与一杯<em>咖啡</em>的造型练习")));

        // A query of blanks finds nothing, so nothing is marked with another word.
        contents.setQuery(QStringLiteral("  "));
        QVERIFY(awaitVoid(contents.loadSearchResult(), kWait));
        QCOMPARE(contents.feedCount(), 0);
        topics.setQuery(QStringLiteral("  "));
        QVERIFY(awaitVoid(topics.loadSearchResult(), kWait));
        QCOMPARE(topics.topicCount(), 0);

        const QString events = QStringLiteral("/tarvo/aggr/incidentTopic/v1/list");
        const Json first = get(events, { { "offset", 0 }, { "limit", 10 } });
        QCOMPARE(first["data"]["topics"].size(), size_t(10));
        QCOMPARE(first["data"]["hasMore"], Json(true));
        QCOMPARE(first["data"]["topics"][0]["id"], Json(1001));
        const Json second = get(events, { { "offset", 10 }, { "limit", 10 } });
        QCOMPARE(second["data"]["topics"].size(), size_t(2));
        QCOMPARE(second["data"]["hasMore"], Json(false));
        QCOMPARE(second["data"]["topics"][0]["id"], Json(2011));
    }

    // Search finds every topic and item the back end knows whose title, description or text holds
    // the query, from any story, each hit marked in the field it names; the records are the ones
    // the lists serve, page after page.
    void searchFindsTheWholeCatalogue_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<qint64>("topic"); // one topic it must find, 0 for none
        QTest::addColumn<qint64>("item"); // one item it must find
        QTest::newRow("神舟, the spaceflight story") << QStringLiteral("神舟") << qint64(1001) << qint64(500109);
        QTest::newRow("拿铁, items the search fixture never marked")
            << QStringLiteral("拿铁") << qint64(2102) << qint64(880108);
        QTest::newRow("骑行, a made topic's items") << QStringLiteral("骑行") << qint64(1003) << qint64(700109);
    }
    void searchFindsTheWholeCatalogue()
    {
        QFETCH(QString, query);
        QFETCH(qint64, topic);
        QFETCH(qint64, item);
        // What the fixtures hold: every topic and item whose texts name the query.
        const Records records = fixtureRecords();
        const auto holds = [&query](const std::map<std::string, std::set<std::string>> &fields,
                               std::initializer_list<const char *> keys) {
            for (const char *key : keys) {
                const auto found = fields.find(key);
                if (found != fields.end()
                    && QString::fromStdString(*found->second.begin()).contains(query, Qt::CaseInsensitive)) {
                    return true;
                }
            }
            return false;
        };
        std::set<qint64> wantedTopics;
        std::set<qint64> wantedItems;
        for (const auto &[id, fields] : records.topics) {
            if (holds(fields, { "title", "description" })) {
                wantedTopics.insert(id);
            }
        }
        for (const auto &[id, fields] : records.feeds) {
            if (holds(fields, { "title", "text" })) {
                wantedItems.insert(id);
            }
        }
        QVERIFY(wantedTopics.count(topic) && wantedItems.count(item));

        // Every hit is marked where it is: the marked text is the named field with the query marked.
        const auto checkMark = [&query](const QString &field, const QString &style, const QString &text) {
            QVERIFY2(style.contains(QStringLiteral("<em>") + query + QStringLiteral("</em>")), qPrintable(style));
            QString plain = style;
            plain.remove(QStringLiteral("<em>")).remove(QStringLiteral("</em>"));
            QCOMPARE(plain, text);
            QVERIFY(!field.isEmpty());
        };

        ResultTopicViewModel topics;
        topics.setQuery(query);
        QVERIFY(awaitVoid(topics.loadSearchResult(), kWait));
        for (int pages = 0; topics.hasMore() && pages < 20; ++pages) {
            QVERIFY(awaitVoid(topics.loadSearchResult(true), kWait));
        }
        std::set<qint64> foundTopics;
        for (const TopicBeanData &found : topics.topicList()) {
            foundTopics.insert(found.idValue());
            const QString field = found.highlightField.value_or(QString());
            checkMark(field, found.highlightStyle.value_or(QString()),
                field == QLatin1String("title") ? found.titleText() : found.descriptionText());
            // The subscribers its row shows are the ones its page counts.
            QVERIFY2(found.subscribeCountValue()
                    == TestSampleBackend::topic(QString::number(found.idValue())).subscribeCountValue(),
                qPrintable(found.titleText()));
        }
        QCOMPARE(foundTopics, wantedTopics);

        ResultContentViewModel contents;
        contents.setQuery(query);
        QVERIFY(awaitVoid(contents.loadSearchResult(), kWait));
        for (int pages = 0; contents.hasMore() && pages < 20; ++pages) {
            QVERIFY(awaitVoid(contents.loadSearchResult(true), kWait));
        }
        std::set<qint64> foundItems;
        for (FeedBeanData found : contents.feedList()) {
            QVERIFY2(foundItems.insert(found.idValue()).second, qPrintable(QString::number(found.idValue())));
            const QString field = found.highlightFieldNew.value_or(QString());
            checkMark(field, found.highlightStyle().value_or(QString()),
                field == QLatin1String("title") ? found.title.value_or(QString()) : found.text.value_or(QString()));
            // The record its lists serve: the same title, and its topic.
            const auto listed = records.feeds.find(found.idValue());
            QVERIFY(listed != records.feeds.end());
            QCOMPARE(Json(found.title.value_or(QString()).toStdString()).dump(), *listed->second.at("title").begin());
        }
        QCOMPARE(foundItems, wantedItems);
    }

    // Only 138 1234 5678 is the sample reader, whatever number logs in first: another number is an
    // account of its own from its first login, with none of the reader's likes, topics or messages.
    void firstLoginOfAnotherNumberIsItsOwn()
    {
        login(QStringLiteral("13912340001"));
        const qint64 other = uid();
        QVERIFY(other != SampleState::kReaderUid);
        const auto liked = [] {
            const Json room = get(QStringLiteral("/tarvo/aggr/incidentTopic/v1/detail"), { { "topicId", "1001" } });
            for (const Json &comment : room["data"]["topicCommentList"]["commentList"]) {
                if (comment.value("commentId", std::string()) == "90002") {
                    return comment.value("liked", false);
                }
            }
            return false;
        };
        QVERIFY(!liked());
        QVERIFY(createdTopics().empty());
        QVERIFY(subscribedIds().isEmpty());

        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        login();
        QCOMPARE(uid(), SampleState::kReaderUid);
        QVERIFY(liked());
        QCOMPARE(createdTopics().size(), size_t(5));
        // The other number keeps its own account at its next login.
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        login(QStringLiteral("13912340001"));
        QCOMPARE(uid(), other);
    }

    // A session that a logout or a cancellation ended is refused (403), and the client that still
    // holds it ends it; a session of an earlier run of the back end is still the sample reader's.
    void endedSessionIsRefused_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("logged out") << false;
        QTest::newRow("account cancelled in another client") << true;
    }
    void endedSessionIsRefused()
    {
        QFETCH(bool, cancel);
        // An earlier run's session is the reader's: its favourites.
        UserModel::get().saveUserData(UserBeanData::of(SampleState::kReaderUid, QStringLiteral("tok-earlier-run")));
        QVERIFY(!favouriteIds().isEmpty());
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());

        login(QStringLiteral("13912340002"));
        const qint64 account = uid();
        const QString held = UserModel::get().getToken();
        if (cancel) {
            // Another client of the same account cancels it.
            UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
            login(QStringLiteral("13912340002"));
            QVERIFY(UserModel::get().getToken() != held);
            QCOMPARE(post(QStringLiteral("/tarvo/api/v1/user/deregister"), Json::object()).value("status", 0), 200);
        } else {
            QCOMPARE(post(QStringLiteral("/tarvo/api/v1/user/logout/"), Json::object()).value("status", 0), 200);
        }
        // The first client still holds the session and comments with it.
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        UserModel::get().saveUserData(UserBeanData::of(account, held));
        QString refusal;
        try {
            awaitFor(qzPostFeedComment(QStringLiteral("还能评论吗"), 500201), kWait);
        } catch (const NetException &e) {
            refusal = e.ret();
        }
        QCOMPARE(refusal, QStringLiteral("登录已失效，请重新登录"));
        QVERIFY(UserModel::get().isTokenEmpty());
        // Nothing was posted, and every other request with it is refused too.
        for (const CommentBean &comment : feedComments(500201)) {
            QVERIFY(comment.content.value_or(QString()) != QStringLiteral("还能评论吗"));
        }
        UserModel::get().saveUserData(UserBeanData::of(account, held));
        QCOMPARE(get(QStringLiteral("/tarvo/api/v1/user/info/")).value("status", 0), 403);
        // Each refusal ends the session it was sent with: the next request is sent with it again.
        QVERIFY(UserModel::get().isTokenEmpty());
        UserModel::get().saveUserData(UserBeanData::of(account, held));
        QCOMPARE(get(QStringLiteral("/tarvo/aggr/user/subscribed/v1/list")).value("status", 0), 403);
        // The number logs in again: after a logout its own account, after a cancellation a new one.
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        login(QStringLiteral("13912340002"));
        QCOMPARE(uid() == account, !cancel);
    }

    // The home tab's combined feed holds the items of every subscribed topic, newest first, a page
    // at a time by cursor; a topic's tab has a second page too; a topic with no items has nothing
    // newer than the user saw.
    void combinedFeedPagesThroughTheSubscriptions()
    {
        login();
        const QList<qint64> subscribed = subscribedIds();
        QVERIFY(!subscribed.isEmpty());
        std::set<qint64> expected;
        for (const qint64 topicId : subscribed) {
            for (const qint64 id : topicListIds(topicId)) {
                expected.insert(id);
            }
        }
        std::vector<qint64> combined;
        qint64 previous = std::numeric_limits<qint64>::max();
        Json query = { { "limit", 20 } };
        int pages = 0;
        for (; pages < 20; ++pages) {
            const Json page = get(QStringLiteral("/tarvo/aggr/user/userFeed/v1/list"), query);
            QCOMPARE(page.value("status", 0), 200);
            QVERIFY(page["data"]["data"].size() <= 20);
            for (const Json &item : page["data"]["data"]) {
                QVERIFY(subscribed.contains(item["topic"]["id"].get<qint64>()));
                const qint64 time = item.value("displayTime", item.value("pushTime", qint64(0)));
                QVERIFY(time <= previous);
                previous = time;
                combined.push_back(item["id"].get<qint64>());
            }
            if (!page["data"].value("hasMore", false)) {
                break;
            }
            query["cursor"] = page["data"]["cursor"];
        }
        QVERIFY2(pages >= 1, "the combined feed has no second page");
        QCOMPARE(std::set<qint64>(combined.begin(), combined.end()), expected);
        QCOMPARE(combined.size(), expected.size());
        QVERIFY(topicListIds(1002).size() > 20);

        // 航天那些事 holds nothing: subscribed, it shows no time newer than any seen.
        QVERIFY(topicListIds(4005).empty());
        QVERIFY(need(awaitFor(SubscribeManager::get().changeSubscribeStatus(
                                  SubscribeActions::toSubscribe, nullptr, std::nullopt, QStringLiteral("4005")),
            kWait)));
        SubscribedTopicsLoader loader;
        QVERIFY(awaitVoid(loader.getList(20), kWait));
        for (const TopicBeanData &topic : loader.list) {
            const std::vector<qint64> items = topicListIds(topic.idValue());
            const qint64 newest = items.empty() ? 0 : [&] {
                const Json page = get(QStringLiteral("/tarvo/aggr/topic/topicFeed/v1/list"),
                    { { "topicId", QString::number(topic.idValue()).toStdString() } });
                const Json &first = page["data"]["data"][0];
                return first.value("displayTime", first.value("pushTime", qint64(0)));
            }();
            QCOMPARE(topic.displayTime, newest);
        }
    }

    // Looking at the messages reads them: the count drops and stays down; logged out it is 0.
    void readMessagesStayRead()
    {
        QVERIFY(awaitVoid(MessageManager::instance().refreshReadNum(), kWait));
        QCOMPARE(MessageManager::instance().unreadCount(), 0);
        login();
        QVERIFY(awaitVoid(MessageManager::instance().refreshReadNum(), kWait));
        const int unread = MessageManager::instance().unreadCount();
        QVERIFY(unread > 0);

        const MessListResult first = need(awaitFor(getMessageList(std::nullopt), kWait));
        QCOMPARE(first.unreadNum.get(), unread);
        QVERIFY(first.msgList && !first.msgList->empty());
        MessageManager::instance().read();
        QVERIFY(awaitVoid(MessageManager::instance().refreshReadNum(), kWait));
        QCOMPARE(MessageManager::instance().unreadCount(), 0);
        const MessListResult again = need(awaitFor(getMessageList(std::nullopt), kWait));
        QCOMPARE(again.unreadNum.get(), 0);
        QCOMPARE(again.msgList->size(), first.msgList->size());
    }

    // Every link in the sample data is one the client opens: the configured host, a known path and
    // its required arguments; and no fixture names an address of its own instead of "{base}".
    void everyFixtureLinkOpens()
    {
        const QStringList links = fixtureLinks();
        QVERIFY(links.size() >= 10);
        UserModel::get().saveUserData(UserBeanData::of(20001, QStringLiteral("tok")));
        HostPlatform::setCurrentForTest(HostPlatform::MacOS);
        NavFixture fx;
        QObject context;
        int discover = 0;
        int webWindows = 0;
        EventBusUtil::listen<ToDiscoverEvent>(&context, [&](const ToDiscoverEvent &) { ++discover; });
        ShellHooks::openWebWindow = [&](QString, QString) { ++webWindows; };
        for (const QString &link : links) {
            const int depth = fx.navigator()->depth();
            const int opened = discover + webWindows;
            std::optional<bool> handled;
            try {
                handled = awaitFor(LumoPushProtocolAnalysis::openUrl(link), kWait);
            } catch (const LinkError &e) {
                QFAIL(qPrintable(link + QStringLiteral(": ") + e.message));
            }
            QVERIFY2(handled && *handled, qPrintable(link));
            QTRY_VERIFY2(fx.navigator()->depth() > depth || discover + webWindows > opened, qPrintable(link));
            fx.settle();
        }

        // Neither the loopback host nor any fixed port: the back end runs on whatever port it is given.
        static const QRegularExpression ownAddress(
            QStringLiteral("https?://(127\\.0\\.0\\.1|localhost)|https?://[^/\"'\\s]+:\\d+|:18443"));
        QDirIterator files(fixtures(), { QStringLiteral("*.json"), QStringLiteral("*.html"), QStringLiteral("*.js") },
            QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!ownAddress.match(QString::fromUtf8(file.readAll())).hasMatch(), qPrintable(file.fileName()));
        }
        const Json upload = get(QStringLiteral("/tarvo/topic/management/v1/topic-info"), { { "topic_id", 10021 } });
        QVERIFY(QString::fromStdString(upload["data"].value("icon", std::string())).startsWith(m_server->baseUrl()));
        HostPlatform::resetForTest();
    }

    // Across the fixture files each topic and item id is one thing: one title and one set of
    // fields wherever it is listed; an item's comments are its own and as many as its rows say, a
    // chat-room comment's replies as many as it says.
    void fixturesTellOneStory()
    {
        const Records records = fixtureRecords();
        QVERIFY(records.topics.size() > 50 && records.feeds.size() > 100);
        const auto oneValue = [](const auto &byId, const char *kind) {
            for (const auto &[id, fields] : byId) {
                for (const auto &[field, values] : fields) {
                    QVERIFY2(values.size() == 1,
                        qPrintable(QStringLiteral("%1 %2: %3 has %4 values")
                                       .arg(QLatin1String(kind))
                                       .arg(id)
                                       .arg(QString::fromStdString(field))
                                       .arg(values.size())));
                }
            }
        };
        oneValue(records.topics, "topic");
        oneValue(records.feeds, "item");
        for (const auto &[id, fields] : records.topics) {
            QVERIFY2(!records.feeds.count(id), qPrintable(QStringLiteral("%1 is a topic and an item").arg(id)));
        }
        // A title names one topic: the same topic listed under two ids would open two pages, one of
        // them without its items or its subscribers.
        std::map<std::string, std::set<qint64>> titled;
        for (const auto &[id, fields] : records.topics) {
            if (fields.count("title")) {
                titled[*fields.at("title").begin()].insert(id);
            }
        }
        for (const auto &[title, ids] : titled) {
            QVERIFY2(ids.size() == 1,
                qPrintable(QStringLiteral("topic %1 has ids %2 and %3")
                               .arg(QString::fromStdString(title))
                               .arg(*ids.begin())
                               .arg(*ids.rbegin())));
        }
        // A description is its own topic's: one that no other topic shares tells of the topic, so it
        // has a word (two Han characters) in common with its title or the items filed under it. A
        // description moved onto another topic's row, where a list shows it, has none.
        const auto words = [](const std::string &json) {
            const QString text = QString::fromStdString(Json::parse(json).get<std::string>());
            std::set<QString> found;
            const auto han = [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; };
            for (qsizetype i = 0; i + 1 < text.size(); ++i) {
                if (han(text[i]) && han(text[i + 1])) {
                    found.insert(text.mid(i, 2));
                }
            }
            return found;
        };
        std::map<std::string, std::set<qint64>> described;
        std::map<qint64, std::set<QString>> toldOf;
        for (const auto &[id, fields] : records.topics) {
            if (fields.count("description")) {
                described[*fields.at("description").begin()].insert(id);
            }
            if (fields.count("title")) {
                toldOf[id] = words(*fields.at("title").begin());
            }
        }
        std::set<qint64> withItems;
        for (const auto &[id, fields] : records.feeds) {
            for (const char *key : { "title", "text" }) {
                if (fields.count(key) && fields.count("topic")) {
                    const Json topicId = Json::parse(*fields.at("topic").begin());
                    if (topicId.is_number_integer()) {
                        withItems.insert(topicId.get<qint64>());
                        toldOf[topicId.get<qint64>()].merge(words(*fields.at(key).begin()));
                    }
                }
            }
        }
        QVERIFY(withItems.size() > 10);
        for (const auto &[description, ids] : described) {
            const qint64 id = *ids.begin();
            if (ids.size() > 1 || !withItems.count(id)) {
                continue;
            }
            const std::set<QString> own = words(description);
            QVERIFY2(std::any_of(own.begin(), own.end(), [&](const QString &word) { return toldOf[id].count(word); }),
                qPrintable(QStringLiteral("topic %1 %2 is described as %3")
                               .arg(id)
                               .arg(QString::fromStdString(*records.topics.at(id).at("title").begin()),
                                   QString::fromStdString(description))));
        }
        // A source (the outlet a row names) is one id and one name.
        std::map<qint64, std::set<std::string>> sourceNames;
        std::map<std::string, std::set<qint64>> sourceIds;
        const auto sources = [&](const Json &node) {
            if (node.is_object() && node.contains("source") && node["source"].is_object()
                && node["source"].value("id", Json()).is_number_integer()) {
                const qint64 id = node["source"]["id"].get<qint64>();
                const std::string name = node["source"].value("name", std::string());
                sourceNames[id].insert(name);
                sourceIds[name].insert(id);
            }
        };
        for (const auto &[path, json] : fixtureFiles()) {
            forEachNode(json, sources);
        }
        QVERIFY(sourceIds.size() > 5);
        for (const auto &[id, names] : sourceNames) {
            QVERIFY2(names.size() == 1, qPrintable(QStringLiteral("source %1 has %2 names").arg(id).arg(names.size())));
        }
        for (const auto &[name, ids] : sourceIds) {
            QVERIFY2(ids.size() == 1,
                qPrintable(QStringLiteral("source %1 has ids %2 and %3")
                               .arg(QString::fromStdString(name))
                               .arg(*ids.begin())
                               .arg(*ids.rbegin())));
        }
        // Every row has what its kind shows: an article (type 0) its title, a post its title or text.
        for (const auto &[id, fields] : records.feeds) {
            const auto shown = [&fields](const char *key) {
                const auto found = fields.find(key);
                return found != fields.end() && *found->second.begin() != "\"\"";
            };
            const auto type = fields.find("type");
            const bool article = type != fields.end() && *type->second.begin() == "0";
            QVERIFY2(shown("title") || (!article && shown("text")),
                qPrintable(QStringLiteral("item %1 has nothing to show").arg(id)));
        }

        const auto files = fixtureFiles();
        const Json &comments = files.at(QStringLiteral("comment/feed_comments.json"));
        QVERIFY(comments.is_object());
        for (const auto &[id, fields] : records.feeds) {
            const auto count = fields.find("commentNum");
            const size_t own = comments.value(std::to_string(id), Json::array()).size();
            QVERIFY2(count == fields.end() || *count->second.begin() == std::to_string(own),
                qPrintable(QStringLiteral("item %1 has %2 comments").arg(id).arg(own)));
        }
        for (const auto &[feedKey, list] : comments.items()) {
            QVERIFY2(records.feeds.count(std::stoll(feedKey)), feedKey.c_str());
        }
        const Json &replies = files.at(QStringLiteral("comment/topic_replies.json"));
        Json room = files.at(QStringLiteral("comment/topic_comments.json"));
        for (const Json &comment : files.at(QStringLiteral(
                 "GET/tarvo/aggr/incidentTopic/v1/detail.json"))["data"]["topicCommentList"]["commentList"]) {
            room.push_back(comment);
        }
        for (const Json &comment : room) {
            QCOMPARE(comment.value("replyCount", 0),
                int(replies.value(comment.value("commentId", std::string()), Json::array()).size()));
        }

        // A reply comes after what it answers: the comment it is listed under, and the reply it
        // names when it answers one.
        std::map<std::string, qint64> written;
        for (const Json &comment : room) {
            written[comment.value("commentId", std::string())] = comment.value("createTime", qint64(0));
        }
        for (const auto &[commentId, list] : replies.items()) {
            for (const Json &reply : list) {
                written[reply.value("id", std::string())] = reply.value("createTime", qint64(0));
            }
        }
        for (const auto &[commentId, list] : replies.items()) {
            for (const Json &reply : list) {
                for (const std::string &parent : { commentId, reply.value("replyToId", std::string()) }) {
                    QVERIFY2(written.count(parent) || parent.empty(), parent.c_str());
                    QVERIFY2(parent.empty() || reply.value("createTime", qint64(0)) >= written[parent],
                        qPrintable(QStringLiteral("reply %1 is older than %2")
                                       .arg(QString::fromStdString(reply.value("id", std::string())),
                                           QString::fromStdString(parent))));
                }
            }
        }

        // Every topic a list shows states its subscribers somewhere (the one-value check above makes
        // every statement, its own page's included, the same number): a list that leaves the count
        // out would show none where its page shows the template's. A topic the user made has none
        // until a list counts them, on its page too.
        std::set<qint64> made;
        for (const Json &topic : files.at(QStringLiteral("GET/tarvo/topic/v1/created-topics.json"))["data"]["data"]) {
            made.insert(topic["id"].get<qint64>());
        }
        for (const auto &[id, fields] : records.topics) {
            QVERIFY2(made.count(id) || fields.count("subscribeCount"),
                qPrintable(QStringLiteral("topic %1 states no subscribers").arg(id)));
        }

        // A page written out in full names its item's source and topic as the item's rows do.
        QDirIterator pages(fixtures() + QStringLiteral("/pages"), { QStringLiteral("*.html") }, QDir::Files);
        static const QRegularExpression metaLine(QStringLiteral("class=\"meta\">([^<]*)<"));
        int named = 0;
        while (pages.hasNext()) {
            QFile page(pages.next());
            bool numbered = false;
            const qint64 id = QFileInfo(page).completeBaseName().toLongLong(&numbered);
            if (!numbered) {
                continue;
            }
            QVERIFY(page.open(QIODevice::ReadOnly));
            const QRegularExpressionMatch meta = metaLine.match(QString::fromUtf8(page.readAll()));
            QVERIFY2(meta.hasMatch() && records.feeds.count(id) && records.feeds.at(id).count("topic"),
                qPrintable(page.fileName()));
            const qint64 topicId = std::stoll(*records.feeds.at(id).at("topic").begin());
            const std::string title = *records.topics.at(topicId).at("title").begin();
            QVERIFY2(meta.captured(1).endsWith(
                         QStringLiteral(" · ") + QString::fromStdString(Json::parse(title).get<std::string>())),
                qPrintable(QStringLiteral("%1 names %2").arg(page.fileName(), meta.captured(1))));
            ++named;
        }
        QVERIFY(named >= 6);
    }

    // A user is one person: one name and one avatar wherever a fixture names the user id (a
    // commenter, the one a reply answers, a topic's creator), the sample reader's the ones its
    // logins give; a name is one user's, and a portrait that carries a person's initial
    // (static/subject/avatar_*) is that person's alone.
    void everyUserIsOnePerson()
    {
        std::map<qint64, std::map<std::string, std::set<std::string>>> users; // id: field: values
        const auto walk = [&](const Json &node, const QString &file) {
            if (node.is_object()) {
                for (const char *key : { "userId", "user_id", "uid" }) {
                    if (node.contains(key) && node[key].is_number_integer()
                        && (node.contains("nickname") || node.contains("username"))) {
                        auto &fields = users[node[key].get<qint64>()];
                        for (const char *name : { "nickname", "username" }) {
                            if (node.contains(name)) {
                                fields["name"].insert(node[name].dump() + " in " + file.toStdString());
                            }
                        }
                        if (node.contains("avatar")) {
                            fields["avatar"].insert(node["avatar"].dump() + " in " + file.toStdString());
                        }
                    }
                }
            }
        };
        for (const auto &[path, json] : fixtureFiles()) {
            forEachNode(json, [&](const Json &node) { walk(node, path); });
        }
        // What the back end says of the sample reader after a login by its number and after a
        // platform sign-in, with its address as the fixtures write it.
        const auto readerAsServed = [&](const QString &how) {
            Json info = get(QStringLiteral("/tarvo/api/v1/user/info/"))["data"];
            QString avatar = QString::fromStdString(info.value("avatar", std::string()));
            avatar.replace(m_server->baseUrl(), QStringLiteral("{base}"));
            info["avatar"] = avatar.toStdString();
            walk(Json::array({ info }), how);
        };
        login();
        readerAsServed(QStringLiteral("a login by its number"));
        const Json signedIn = post(QStringLiteral("/tarvo/api/v1/user/auth/wechat_app/"), Json::object())["data"];
        UserModel::get().saveUserData(UserBeanData::of(
            signedIn["uid"].get<qint64>(), QString::fromStdString(signedIn["token"].get<std::string>())));
        readerAsServed(QStringLiteral("a platform sign-in"));
        QVERIFY(users.count(SampleState::kReaderUid) && users.size() > 20);

        std::map<std::string, std::set<qint64>> byName;
        std::map<std::string, std::set<qint64>> byPortrait;
        for (const auto &[id, fields] : users) {
            for (const auto &[field, stated] : fields) {
                std::set<std::string> values;
                for (const std::string &value : stated) {
                    values.insert(value.substr(0, value.find(" in ")));
                }
                QStringList where;
                for (const std::string &value : stated) {
                    where << QString::fromStdString(value);
                }
                QVERIFY2(values.size() == 1,
                    qPrintable(QStringLiteral("user %1 has %2 %3s: %4")
                                   .arg(id)
                                   .arg(values.size())
                                   .arg(QString::fromStdString(field), where.join(QStringLiteral("; ")))));
                const std::string value = *values.begin();
                if (field == "name" && value != "\"\"") {
                    byName[value].insert(id);
                }
                if (field == "avatar" && value.find("/static/subject/avatar_") != std::string::npos) {
                    byPortrait[value].insert(id);
                }
            }
        }
        for (const auto *index : { &byName, &byPortrait }) {
            for (const auto &[value, ids] : *index) {
                QStringList named;
                for (const qint64 id : ids) {
                    named << QString::number(id);
                }
                QVERIFY2(ids.size() == 1,
                    qPrintable(QString::fromStdString(value) + QStringLiteral(" is users ") + named.join(u',')));
            }
        }
    }

    // The breaking news (the events tab's carousel and its page) are events the events tab lists,
    // by the same id: the one whose page holds the event's items.
    void breakingNewsAreTheEventsTabs()
    {
        const Json tab
            = get(QStringLiteral("/tarvo/aggr/incidentTopic/v1/list"), { { "offset", 0 }, { "limit", 50 } })["data"];
        std::set<qint64> events;
        for (const Json &topic : tab["topics"]) {
            events.insert(topic["id"].get<qint64>());
        }
        const Json news = get(
            QStringLiteral("/tarvo/topic/incident/v1/big"), { { "offset", 0 }, { "limit", 20 } })["data"]["topics"];
        QVERIFY(news.size() >= 5);
        for (const Json &topic : news) {
            const qint64 id = topic["id"].get<qint64>();
            QVERIFY2(events.count(id),
                qPrintable(QStringLiteral("breaking news %1 %2 is no event of the events tab")
                               .arg(id)
                               .arg(QString::fromStdString(topic.value("title", std::string())))));
            QVERIFY2(!topicListIds(id).empty(), qPrintable(QString::number(id)));
        }
    }

    // The time a fixture states for a topic is its newest item's, the one its page tells.
    void topicTimesAreTheirNewestItems()
    {
        std::map<qint64, std::set<qint64>> stated;
        const std::function<void(const Json &, const std::string &)> walk = [&](const Json &node,
                                                                                const std::string &key) {
            if (node.is_object()) {
                const bool topic = key == "topic" || key == "topics" || node.contains("subscribeCount")
                    || node.contains("subscribe_count");
                if (topic && node.contains("id") && node["id"].is_number_integer() && node.contains("displayTime")) {
                    stated[node["id"].get<qint64>()].insert(node["displayTime"].get<qint64>());
                }
                for (const auto &[childKey, child] : node.items()) {
                    walk(child, childKey);
                }
            } else if (node.is_array()) {
                for (const Json &child : node) {
                    walk(child, key);
                }
            }
        };
        for (const auto &[path, json] : fixtureFiles()) {
            if (!path.contains(QLatin1String("{id}"))) {
                walk(json, std::string());
            }
        }
        QVERIFY(stated.size() >= 4);
        for (const auto &[id, times] : stated) {
            const qint64 newest = topic(QString::number(id)).displayTime;
            for (const qint64 time : times) {
                QVERIFY2(time == newest,
                    qPrintable(
                        QStringLiteral("topic %1 is dated %2, its newest item %3").arg(id).arg(time).arg(newest)));
            }
        }
    }

    // Times run one way: nothing a fixture dates comes after the moment the back end calls now (its
    // settings' "now", the long image's and the hot events' "currentTime"), no comment is older than
    // the item it is on, and every list served newest first (oldest first for replies and "正序")
    // is in that order, page after page.
    void timesFollowTheStory()
    {
        // Seconds (at most ten digits) or milliseconds.
        const auto millis = [](qint64 time) { return time < 10'000'000'000LL ? time * 1000 : time; };
        const Json settings = get(QStringLiteral("/tarvo/api/v1/settings/"))["data"];
        const Json picture
            = get(QStringLiteral("/tarvo/aggr/incidentTopic/v1/picShareInfo"), { { "topicId", "1001" } })["data"];
        qint64 now = settings.value("now", qint64(0));
        now = std::min(now, millis(picture.value("currentTime", now)));
        const Json today = get(QStringLiteral("/tarvo/aggr/v1/today"))["data"];
        for (const Json &card : today["cards"]) {
            if (card.contains("hotEvents")) {
                now = std::min(now, millis(card["hotEvents"].value("currentTime", now)));
            }
        }
        QVERIFY(now > 0);
        static const std::set<std::string> dated { "pushTime", "push_time", "displayTime", "createTime",
            "create_time" };
        const std::function<void(const Json &, const QString &)> notLater = [&](const Json &node, const QString &file) {
            if (node.is_object()) {
                for (const auto &[key, value] : node.items()) {
                    if (dated.count(key) && value.is_number_integer()) {
                        QVERIFY2(millis(value.get<qint64>()) <= now,
                            qPrintable(QStringLiteral("%1: %2 %3 is after now (%4)")
                                           .arg(file, QString::fromStdString(key))
                                           .arg(value.get<qint64>())
                                           .arg(now)));
                    }
                }
            }
            if (node.is_structured()) {
                for (const Json &child : node) {
                    notLater(child, file);
                }
            }
        };
        for (const auto &[path, json] : fixtureFiles()) {
            if (!path.startsWith(QLatin1String("POST/"))) { // answers to what a run posts: dated by the run
                notLater(json, path);
            }
        }
        if (QTest::currentTestFailed()) {
            return;
        }

        // Each run of times in order, newest first unless `oldestFirst`.
        const auto inOrder
            = [](const QString &list, const std::vector<std::pair<QString, qint64>> &times, bool oldestFirst = false) {
                  for (size_t i = 1; i < times.size(); ++i) {
                      const bool ordered = oldestFirst ? times[i - 1].second <= times[i].second
                                                       : times[i - 1].second >= times[i].second;
                      QVERIFY2(ordered,
                          qPrintable(QStringLiteral("%1: %2 (%3) before %4 (%5)")
                                         .arg(list, times[i - 1].first)
                                         .arg(times[i - 1].second)
                                         .arg(times[i].first)
                                         .arg(times[i].second)));
                  }
              };
        const auto itemTime = [](const Json &item) {
            return item.value("displayTime", item.value("pushTime", item.value("push_time", qint64(0))));
        };
        const auto itemTimes = [&](const Json &items) {
            std::vector<std::pair<QString, qint64>> times;
            for (const Json &item : items) {
                times.emplace_back(QString::number(item["id"].get<qint64>()), itemTime(item));
            }
            return times;
        };

        // A comment is not older than its item.
        const Json comments = fixtureFiles().at(QStringLiteral("comment/feed_comments.json"));
        for (const auto &[feedKey, list] : comments.items()) {
            const qint64 feedId = std::stoll(feedKey);
            const qint64 posted
                = itemTime(get(QStringLiteral("/tarvo/aggr/feed/v1/detail"), { { "feedId", feedId } })["data"]);
            QVERIFY(posted > 0);
            for (const Json &comment : list) {
                QVERIFY2(comment["create_time"].get<qint64>() >= posted,
                    qPrintable(QStringLiteral("comment %1 is older than item %2")
                                   .arg(comment["comment_id"].get<qint64>())
                                   .arg(feedId)));
            }
            // Its comments newest first, page after page.
            std::vector<std::pair<QString, qint64>> times;
            Json query = { { "feed_id", feedId } };
            for (int pages = 0; pages < 10; ++pages) {
                const Json page = get(QStringLiteral("/tarvo/comment/feed/comment/list"), query)["data"];
                for (const Json &comment : page["data"]) {
                    times.emplace_back(
                        QString::number(comment["comment_id"].get<qint64>()), comment["create_time"].get<qint64>());
                }
                if (!page.value("has_more", false)) {
                    break;
                }
                query["min_cursor"] = page["min_cursor"];
            }
            QCOMPARE(times.size(), list.size());
            inOrder(QStringLiteral("comments of %1").arg(feedId), times);
            if (QTest::currentTestFailed()) {
                return;
            }
        }

        // Every topic's list, both ways.
        for (const auto &[id, fields] : fixtureRecords().topics) {
            for (const bool oldestFirst : { false, true }) {
                Json items = Json::array();
                Json query = { { "topicId", QString::number(id).toStdString() } };
                if (oldestFirst) {
                    query["sort"] = "1";
                }
                for (int pages = 0; pages < 50; ++pages) {
                    const Json page = get(QStringLiteral("/tarvo/aggr/topic/topicFeed/v1/list"), query)["data"];
                    for (const Json &item : page["data"]) {
                        items.push_back(item);
                    }
                    if (!page.value("hasMore", false)) {
                        break;
                    }
                    query["cursor"] = page["cursor"];
                }
                inOrder(QStringLiteral("topic %1").arg(id), itemTimes(items), oldestFirst);
            }
        }

        // Search, the events' cards and the long image.
        for (const char *query : { "咖啡", "神舟" }) {
            Json items = Json::array();
            for (int offset = 0; offset < 200; offset += 20) {
                const Json page = get(QStringLiteral("/cs/tarvo/v1/feed/search/"),
                    { { "q", query }, { "offset", offset }, { "limit", 20 } })["data"];
                for (const Json &item : page["data"]) {
                    items.push_back(item);
                }
                if (!page.value("has_more", false)) {
                    break;
                }
            }
            QVERIFY(!items.empty());
            inOrder(QStringLiteral("search ") + QString::fromUtf8(query), itemTimes(items));
        }
        const Json events
            = get(QStringLiteral("/tarvo/aggr/incidentTopic/v1/list"), { { "offset", 0 }, { "limit", 50 } })["data"];
        for (const Json &event : events["topics"]) {
            inOrder(QStringLiteral("event card %1").arg(event["id"].get<qint64>()), itemTimes(event["feeds"]));
        }
        inOrder(QStringLiteral("long image"), itemTimes(picture["feeds"]));
        if (QTest::currentTestFailed()) {
            return;
        }

        // The chat room newest first across its pages, each comment's replies oldest first.
        const Json room = get(QStringLiteral("/tarvo/aggr/incidentTopic/v1/detail"), { { "topicId", "1001" } })["data"];
        std::vector<std::pair<QString, qint64>> said;
        std::vector<std::string> commentIds;
        Json list = room["topicCommentList"];
        for (int pages = 0; pages < 20; ++pages) {
            for (const Json &comment : list["commentList"]) {
                commentIds.push_back(comment["commentId"].get<std::string>());
                said.emplace_back(QString::fromStdString(commentIds.back()), comment["createTime"].get<qint64>());
            }
            if (!list.value("hasMore", false)) {
                break;
            }
            list = get(QStringLiteral("/tarvo/aggr/topic/comment/v1/list"),
                { { "topicId", "1001" }, { "cursor", list["cursor"] } })["data"];
        }
        QVERIFY(said.size() > 10);
        inOrder(QStringLiteral("chat room"), said);
        if (QTest::currentTestFailed()) {
            return;
        }
        for (const std::string &commentId : commentIds) {
            std::vector<std::pair<QString, qint64>> replies;
            Json query = { { "commentId", commentId } };
            for (int pages = 0; pages < 20; ++pages) {
                const Json page = get(QStringLiteral("/tarvo/aggr/topic/comment/reply/v1/list"), query)["data"];
                for (const Json &reply : page["replyList"]) {
                    replies.emplace_back(
                        QString::fromStdString(reply["id"].get<std::string>()), reply["createTime"].get<qint64>());
                }
                if (!page.value("hasMore", false)) {
                    break;
                }
                query["cursor"] = page["cursor"];
            }
            inOrder(QStringLiteral("replies to ") + QString::fromStdString(commentId), replies, true);
        }

        // The reader's combined tab and messages.
        login();
        Json combined = Json::array();
        Json query = Json::object();
        for (int pages = 0; pages < 20; ++pages) {
            const Json page = get(QStringLiteral("/tarvo/aggr/user/userFeed/v1/list"), query)["data"];
            for (const Json &item : page["data"]) {
                combined.push_back(item);
            }
            if (!page.value("hasMore", false)) {
                break;
            }
            query["cursor"] = page["cursor"];
        }
        QVERIFY(combined.size() > 20);
        inOrder(QStringLiteral("combined tab"), itemTimes(combined));
        std::vector<std::pair<QString, qint64>> messages;
        const Json box = get(QStringLiteral("/msg-notification/v2/msg/list"))["data"];
        for (const Json &message : box["msg_list"]) {
            messages.emplace_back(QString::fromStdString(message.value("title", std::string())),
                millis(message["create_time"].get<qint64>()));
        }
        QVERIFY(!messages.empty());
        inOrder(QStringLiteral("messages"), messages);
    }

    // A card, a row or a long image that shows a topic's items shows ones its topic lists, so the
    // topic opened from it shows them; an event topic's shows its newest.
    void cardsShowWhatTheirTopicsHold()
    {
        std::vector<std::pair<QString, Json>> shown; // where, topic with its items
        const auto collect = [&shown](const QString &where, const Json &reply) {
            const auto walk = [&](const Json &node) {
                if (node.is_object() && node.contains("id") && node["id"].is_number_integer()) {
                    for (const char *key : { "feeds", "recentFeeds" }) {
                        if (node.contains(key) && node[key].is_array() && !node[key].empty()) {
                            shown.emplace_back(where,
                                Json {
                                    { "id", node["id"] }, { "kind", node.value("kind", 0) }, { "feeds", node[key] } });
                        }
                    }
                }
            };
            forEachNode(reply.value("data", Json()), walk);
        };
        collect(QStringLiteral("today"), get(QStringLiteral("/tarvo/aggr/v1/today")));
        collect(QStringLiteral("discover"), get(QStringLiteral("/tarvo/aggr/channel/v1/discovery")));
        collect(QStringLiteral("events"),
            get(QStringLiteral("/tarvo/aggr/incidentTopic/v1/list"), { { "offset", 0 }, { "limit", 50 } }));
        std::set<qint64> events;
        for (const auto &[where, card] : shown) {
            if (card["kind"] == 1) {
                events.insert(card["id"].get<qint64>());
            }
        }
        QVERIFY(events.count(1001) && events.count(1201));
        for (const qint64 id : events) {
            const Json info = get(QStringLiteral("/tarvo/aggr/incidentTopic/v1/picShareInfo"),
                { { "topicId", QString::number(id).toStdString() } })["data"];
            shown.emplace_back(
                QStringLiteral("long image"), Json { { "id", id }, { "kind", 1 }, { "feeds", info["feeds"] } });
        }
        for (const auto &[where, card] : shown) {
            const qint64 topicId = card["id"].get<qint64>();
            const std::vector<qint64> listed = topicListIds(topicId);
            std::vector<qint64> ids;
            for (const Json &item : card["feeds"]) {
                ids.push_back(item["id"].get<qint64>());
                QVERIFY2(std::find(listed.begin(), listed.end(), ids.back()) != listed.end(),
                    qPrintable(QStringLiteral("%1: item %2 is not on topic %3's page")
                                   .arg(where)
                                   .arg(ids.back())
                                   .arg(topicId)));
            }
            if (card["kind"] == 1) {
                const std::vector<qint64> newest(listed.begin(), listed.begin() + std::min(listed.size(), ids.size()));
                QVERIFY2(ids == newest,
                    qPrintable(QStringLiteral("%1: topic %2 shows other than its newest").arg(where).arg(topicId)));
            }
        }
    }

    // A timeline runs in the order of its story: what happened first is oldest.
    void timelinesFollowTheirStory()
    {
        // 发射 → 在轨满五个月 → 第二次出舱 → 第三次出舱 → 进入返回程序 → 着陆 → 着陆瞬间 → 开舱
        const std::vector<qint64> story { 500109, 500108, 600102, 500102, 500105, 500101, 600106, 500104 };
        std::vector<qint64> oldest = topicListIds(1001);
        std::reverse(oldest.begin(), oldest.end());
        std::vector<qint64> told;
        for (const qint64 id : oldest) {
            if (std::find(story.begin(), story.end(), id) != story.end()) {
                told.push_back(id);
            }
        }
        QCOMPARE(told, story);
    }

    // Each account is its own: the first keeps the fixtures' made topics, messages and likes;
    // every later one has an id no fixture names, creates nothing it did not make and is served
    // none of another's likes, messages, favourites or subscriptions; nor is a request without a
    // token.
    void accountsAreTheirOwn()
    {
        // Every user id a fixture names.
        std::set<qint64> named;
        const auto walk = [&](const Json &node) {
            if (node.is_object()) {
                for (const char *key : { "user_id", "userId", "uid" }) {
                    if (node.contains(key) && node[key].is_number_integer()) {
                        named.insert(node[key].get<qint64>());
                    }
                }
            }
        };
        for (const auto &[path, json] : fixtureFiles()) {
            forEachNode(json, walk);
        }
        QVERIFY(named.size() > 10);

        const auto likedComments = [] {
            QStringList liked;
            Json lists = Json::array();
            lists.push_back(get(QStringLiteral("/tarvo/aggr/incidentTopic/v1/detail"), { { "topicId", "1001" } }));
            lists.push_back(get(QStringLiteral("/tarvo/aggr/channel/v1/discovery")));
            const auto likes = [&](const Json &node) {
                if (node.is_object() && node.value("liked", false)) {
                    liked << QString::fromStdString(node.value("commentId", std::string()));
                }
            };
            forEachNode(lists, likes);
            return liked;
        };
        const auto messageTitles = [] {
            QStringList titles;
            for (const Json &message :
                get(QStringLiteral("/msg-notification/v2/msg/list"))["data"].value("msg_list", Json::array())) {
                titles << QString::fromStdString(message.value("title", std::string()));
            }
            return titles;
        };
        const auto managed = [](qint64 uid) {
            QList<qint64> topics;
            for (const qint64 id : { 1001, 1002, 1204, 10021 }) {
                const TopicBeanData page = topic(QString::number(id));
                if (page.creator && page.creator->userId == uid) {
                    topics << id;
                }
            }
            return topics;
        };

        // Nobody logged in.
        QVERIFY(likedComments().isEmpty());
        QVERIFY(messageTitles().isEmpty());

        login();
        const qint64 first = uid();
        QVERIFY(likedComments().contains(QStringLiteral("90002")));
        QVERIFY(messageTitles().contains(QStringLiteral("主题审核通过")));
        QCOMPARE(createdTopics().size(), size_t(5));
        QCOMPARE(managed(first), QList<qint64> { 10021 });

        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        QVERIFY(need(awaitFor(sendLoginVerifyCode(GetCodeType::message, QStringLiteral("13912345678")), kWait)));
        QVERIFY(need(awaitFor(verifyLoginCode(QStringLiteral("123456"), QStringLiteral("13912345678")), kWait)));
        const qint64 second = uid();
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        freshAccount();
        const qint64 third = uid();
        QCOMPARE(std::set<qint64>({ first, second, third }).size(), size_t(3));
        for (const qint64 later : { second, third }) {
            QVERIFY2(!named.count(later), qPrintable(QStringLiteral("account %1 is named by a fixture").arg(later)));
        }
        QVERIFY(createdTopics().empty());
        QVERIFY(managed(third).isEmpty());
        QVERIFY2(likedComments().isEmpty(), qPrintable(likedComments().join(u',')));
        QVERIFY2(!messageTitles().contains(QStringLiteral("主题审核通过")), qPrintable(messageTitles().join(u',')));
        QVERIFY(favouriteIds().isEmpty());
        QVERIFY(subscribedIds().isEmpty());
    }

    // Every address the fixtures hand out is one this back end serves, by the route it names; the
    // addresses of the outside world are only where the user typed them or an item came from.
    void everyFixtureAddressIsServed_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::newRow("pictures") << QStringLiteral("/static/");
        QTest::newRow("item pages") << QStringLiteral("/p/");
        QTest::newRow("agreements, complaint, topic pages") << QStringLiteral("/tn-lumozol-h5/");
    }
    void everyFixtureAddressIsServed()
    {
        QFETCH(QString, prefix);
        const Addresses addresses = fixtureAddresses();
        int served = 0;
        for (const QString &path : addresses.own) {
            if (!path.startsWith(prefix)) {
                continue;
            }
            const auto [status, body] = fetch(path);
            QVERIFY2(
                status == 200 && !body.isEmpty(), qPrintable(path + QStringLiteral(": ") + QString::number(status)));
            ++served;
        }
        QVERIFY(served > 0);
        if (prefix != QLatin1String("/static/")) {
            return;
        }
        // Every own address falls under the table's routes.
        for (const QString &path : addresses.own) {
            QVERIFY2(path.startsWith(QLatin1String("/static/")) || path.startsWith(QLatin1String("/p/"))
                    || path.startsWith(QLatin1String("/tn-lumozol-h5/")),
                qPrintable(path));
        }
        static const QRegularExpression outsideAllowed(
            QStringLiteral("^(GET/tarvo/source/v1/\\w+\\.json url |manager/\\d+\\.json url |\\S+ original_?[uU]rl )"));
        for (const QString &outside : addresses.outside) {
            QVERIFY2(outsideAllowed.match(outside).hasMatch(), qPrintable(outside));
        }
        // The pages the details hand out, for every item a list shows; and none for an item it does not.
        // Each names the item's source and topic as its rows do.
        for (const auto &[id, fields] : fixtureRecords().feeds) {
            const FeedBeanData item = detail(id);
            const QString url = item.urlText();
            if (!url.isEmpty()) {
                QVERIFY2(url.startsWith(m_server->baseUrl()), qPrintable(url));
                const auto [status, page] = fetch(url.mid(m_server->baseUrl().size()));
                QVERIFY2(status == 200, qPrintable(url));
                const QString source = item.source ? item.source->name.value_or(QString()) : QString();
                const QString topic = item.topic ? item.topic->title.value_or(QString()) : QString();
                QVERIFY2(!source.isEmpty() && !topic.isEmpty(), qPrintable(url));
                const QString meta
                    = QStringLiteral("class=\"meta\">%1 · %2<").arg(source.toHtmlEscaped(), topic.toHtmlEscaped());
                QVERIFY2(QString::fromUtf8(page).contains(meta), qPrintable(url + QStringLiteral(": ") + meta));
            }
        }
        const Json unknown = get(QStringLiteral("/tarvo/aggr/feed/v1/detail"), { { "feedId", 123456789 } });
        QCOMPARE(unknown.value("status", 0), 700);
        QCOMPARE(fetch(QStringLiteral("/p/123456789")).first, 404);
    }

    // A topic with no file of its own (subscribed from a discover card) has its own page with the
    // name, icon and count the card showed, here and in the subscribed list; an unknown template
    // id is still valid JSON.
    void subscribedTopicHasItsOwnPage()
    {
        login();
        const Json card = discoverTopic(2061, "icon");
        QVERIFY(card.is_object());
        QCOMPARE(QString::fromStdString(card.value("title", std::string())), QStringLiteral("独立游戏推荐"));
        QVERIFY(need(awaitFor(SubscribeManager::get().changeSubscribeStatus(
                                  SubscribeActions::toSubscribe, nullptr, std::nullopt, QStringLiteral("2061")),
            kWait)));
        const TopicBeanData page = topic(QStringLiteral("2061"));
        QCOMPARE(page.idValue(), 2061);
        QCOMPARE(page.title.value_or(QString()), QStringLiteral("独立游戏推荐"));
        QCOMPARE(page.icon.value_or(QString()), QString::fromStdString(card.value("icon", std::string())));
        QVERIFY(page.isSubscribedValue());
        SubscribedTopicsLoader loader;
        QVERIFY(awaitVoid(loader.getList(20), kWait));
        QCOMPARE(loader.list.front().idValue(), 2061);
        QCOMPARE(loader.list.front().title.value_or(QString()), QStringLiteral("独立游戏推荐"));
        QVERIFY(!loader.list.front().icon.value_or(QString()).isEmpty());
        // Two topics of the home tab, each with its own page and items.
        QCOMPARE(topic(QStringLiteral("1003")).title.value_or(QString()), QStringLiteral("城市骑行指南"));
        const Json rides = get(QStringLiteral("/tarvo/aggr/topic/topicFeed/v1/list"), { { "topicId", "1003" } });
        QVERIFY(!rides["data"]["data"].empty());
        for (const Json &item : rides["data"]["data"]) {
            QCOMPARE(item["topic"]["id"], Json(1003));
        }
    }

    // A new topic gets a new id each time, with the picture uploaded for it; it leads the user's
    // created list and the manager opens it under review with its own name.
    void createdTopicIsListedAndOpened()
    {
        freshAccount();
        const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a") + QByteArray("sample picture");
        const BaseResponse<UploadImageBean> uploaded = need(awaitFor(
            UploadImageRepository::uploadImage(QStringLiteral("ride.png"), png, baseRequestParamsSign(nullptr)),
            kWait));
        const QString icon = uploaded.data ? uploaded.data->url.value_or(QString()) : QString();
        QVERIFY(icon.startsWith(m_server->baseUrl() + QStringLiteral("/upload/")));
        QCOMPARE(fetch(icon.mid(m_server->baseUrl().size())).second, png);

        const Json first = createTopic(QStringLiteral("江边骑行俱乐部"), icon);
        const Json second = createTopic(QStringLiteral("夜骑小分队"), icon);
        QVERIFY(first.is_number_integer() && second.is_number_integer() && first != second);
        const std::vector<CreateTopic> listed = createdTopics();
        QCOMPARE(listed.at(0).id.value_or(0), second.get<qint64>());
        QCOMPARE(listed.at(1).id.value_or(0), first.get<qint64>());
        QCOMPARE(listed.at(1).title.value_or(QString()), QStringLiteral("江边骑行俱乐部"));
        QCOMPARE(listed.at(1).icon.value_or(QString()), icon);

        const TopicManagerBean managed = need(awaitFor(loadSubjectManagerInfo(first.get<qint64>()), kWait));
        QCOMPARE(managed.title, QStringLiteral("江边骑行俱乐部"));
        QCOMPARE(managed.icon, icon);
        QCOMPARE(managed.status, 2);
        QCOMPARE(managed.auditState, 0);
        QCOMPARE(managed.categoryName.value_or(QString()), QStringLiteral("美食旅行/城市漫游"));
        QCOMPARE(
            topic(QString::number(first.get<qint64>())).title.value_or(QString()), QStringLiteral("江边骑行俱乐部"));

        // Its page is its creator's, as its manager says: the creator, who follows it (so the page
        // offers its management), and counts that agree with its empty list.
        TopicBeanData page = topic(QString::number(first.get<qint64>()));
        QVERIFY(page.creator && page.creator->userId);
        QCOMPARE(*page.creator->userId, uid());
        QCOMPARE(page.creator->username.value_or(QString()), managed.creator->username.value_or(QString()));
        QVERIFY(page.isSubscribedValue());
        QCOMPARE(page.subscribeCountValue(), 1);
        QCOMPARE(page.totalContent().value_or(-1), 0);

        // Another user does not see it: a later account starts with no topics.
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        QVERIFY(need(awaitFor(sendLoginVerifyCode(GetCodeType::message, QStringLiteral("13912345678")), kWait)));
        QVERIFY(need(awaitFor(verifyLoginCode(QStringLiteral("123456"), QStringLiteral("13912345678")), kWait)));
        QVERIFY(createdTopics().empty());
    }

    // An edit is what the manager, the created list and the topic's page show after it; a fixture
    // topic opens in the manager as the list shows it.
    void editedTopicOpensWithItsNewText()
    {
        login();
        const TopicManagerBean reviewed = need(awaitFor(loadSubjectManagerInfo(10021), kWait));
        QCOMPARE(reviewed.title, QStringLiteral("城市骑行地图"));
        QCOMPARE(reviewed.status, 0);
        QCOMPARE(reviewed.auditState, 1);

        const Json body = CreateSubjectNetApi::subjectBody(
            QStringLiteral("城市骑行地图（2027版）"), 52, QStringLiteral("新的路线合集"), reviewed.icon, 10021);
        const Json query = BaseRequestParams().makeSignMap(nullptr, HttpRequestType::post, &body);
        const BaseResponse<Json> edited
            = need(awaitFor(NetManager::getCreateSubjectClient().applyModifySubject(query, body), kWait));
        QCOMPARE(edited.status, 200);
        const TopicManagerBean opened = need(awaitFor(loadSubjectManagerInfo(10021), kWait));
        QCOMPARE(opened.title, QStringLiteral("城市骑行地图（2027版）"));
        QCOMPARE(opened.description, QStringLiteral("新的路线合集"));
        const std::vector<CreateTopic> listed = createdTopics();
        const auto row = std::find_if(listed.begin(), listed.end(), [](const CreateTopic &t) { return t.id == 10021; });
        QVERIFY(row != listed.end());
        QCOMPARE(row->title.value_or(QString()), QStringLiteral("城市骑行地图（2027版）"));
        QCOMPARE(topic(QStringLiteral("10021")).title.value_or(QString()), QStringLiteral("城市骑行地图（2027版）"));
    }

    // A push setting switched is what the page reads the next time, for that user only.
    void pushSettingsAreKept()
    {
        login();
        const auto value = [] {
            const Json reply = get(QStringLiteral("/tarvo/aggr/user/v1/pushSettings"));
            return reply["data"]["settings"][1].value("value", 0);
        };
        QCOMPARE(value(), 1);
        QCOMPARE(post(QStringLiteral("/tarvo/user/v1/pushSetting"), { { "settingId", 2 }, { "value", 2 } })
                     .value("status", 0),
            200);
        QCOMPARE(value(), 2);
        QCOMPARE(post(QStringLiteral("/tarvo/user/v1/pushSetting"), { { "settingId", 99 }, { "value", 2 } })
                     .value("status", 0),
            400);
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        QVERIFY(need(awaitFor(sendLoginVerifyCode(GetCodeType::message, QStringLiteral("13912345678")), kWait)));
        QVERIFY(need(awaitFor(verifyLoginCode(QStringLiteral("123456"), QStringLiteral("13912345678")), kWait)));
        QCOMPARE(value(), 1);
    }

    // Deleting one's own comment of the fixtures lowers the count of the list, the detail and the
    // rows, which start equal to the comments listed.
    void deletedFixtureCommentLowersItsCount()
    {
        login();
        qint64 count = 0;
        const std::vector<CommentBean> before = feedComments(500201, &count);
        QCOMPARE(detail(500201).commentNumValue(), count);
        const auto own = std::find_if(
            before.begin(), before.end(), [](const CommentBean &c) { return c.user.get().userId.get() == uid(); });
        QVERIFY(own != before.end());
        QVERIFY(awaitVoid(qzDeleteComment(own->commentId.get()), kWait));
        qint64 after = 0;
        feedComments(500201, &after);
        QCOMPARE(after, count - 1);
        QCOMPARE(detail(500201).commentNumValue(), count - 1);
        const Json list = get(QStringLiteral("/tarvo/aggr/topic/topicFeed/v1/list"), { { "topicId", "1002" } });
        const auto row = std::find_if(list["data"]["data"].begin(), list["data"]["data"].end(),
            [](const Json &item) { return item["id"] == 500201; });
        QVERIFY(row != list["data"]["data"].end());
        QCOMPARE((*row)["commentNum"].get<qint64>(), count - 1);
    }

    // A cancelled account is gone: the same number logs in as a new account starting afresh.
    void cancelledAccountLogsInAsNew()
    {
        login();
        const qint64 first = uid();
        QVERIFY(need(awaitFor(addCollection(500203), kWait)));
        QCOMPARE(post(QStringLiteral("/tarvo/api/v1/user/deregister"), Json::object()).value("status", 0), 200);
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        login();
        QVERIFY(uid() != first);
        QVERIFY(!favouriteIds().contains(500203));
        QVERIFY(createdTopics().empty());
    }

    // At most five topics not taken offline: the check says so before the form and a sixth submit
    // is refused; taking one offline frees its place. A number's first account starts with the
    // fixtures' topics (one of them offline), a new one with none.
    void createdTopicsAreLimited()
    {
        const auto able
            = [] { return get(QStringLiteral("/tarvo/api/v1/topic_apply/able/"))["data"].value("able", false); };
        login();
        QCOMPARE(createdTopics().size(), size_t(5));
        QVERIFY(able());
        QVERIFY(createTopic(QStringLiteral("江边骑行俱乐部"), QString()).is_number_integer());
        QVERIFY(!able());
        const Json body
            = CreateSubjectNetApi::subjectBody(QStringLiteral("夜骑小分队"), 52, QString(), QString(), std::nullopt);
        const Json query = BaseRequestParams().makeSignMap(nullptr, HttpRequestType::post, &body);
        const BaseResponse<CreateSubjectData> refused
            = need(awaitFor(NetManager::getCreateSubjectClient().applyCreateSubject(query, body), kWait));
        QVERIFY(refused.status != 200);
        QVERIFY(!refused.commonMapMsg().isEmpty());
        QCOMPARE(createdTopics().size(), size_t(6));
        QVERIFY(need(awaitFor(subjectOffline(10021), kWait)));
        QVERIFY(able());

        freshAccount();
        QVERIFY(createdTopics().empty());
        for (int i = 0; i < 5; ++i) {
            QVERIFY(able());
            QVERIFY(createTopic(QStringLiteral("主题%1").arg(i), QString()).is_number_integer());
        }
        QVERIFY(!able());
        QVERIFY(createTopic(QStringLiteral("第六个主题"), QString()).is_null());
        QCOMPARE(createdTopics().size(), size_t(5));
    }

    // Each topic's manager holds that topic's own items, links, tasks and sources; a new topic's
    // holds none; a link finished in the manager joins the topic's list; every topic's counts
    // are those of its list.
    void managersHoldTheirOwnTopics()
    {
        login();
        const Managed rides = managed(10021);
        const Managed space = managed(1001);
        QVERIFY(!rides.synced.empty() && !rides.manual.empty());
        QCOMPARE(rides.tasks, size_t(3));
        QCOMPARE(rides.sources, size_t(3));
        QVERIFY(rides.hasSources);
        QVERIFY(!space.synced.empty());
        QVERIFY(space.manual.empty() && space.tasks == 0 && space.sources == 0 && !space.hasSources);
        for (const auto &[topicId, held] : { std::pair { 10021, &rides }, std::pair { 1001, &space } }) {
            const std::vector<qint64> listed = topicListIds(topicId);
            for (const std::vector<Json> *items : { &held->synced, &held->manual }) {
                for (const Json &item : *items) {
                    QCOMPARE(item["topic"]["id"].get<qint64>(), qint64(topicId));
                    QVERIFY(std::find(listed.begin(), listed.end(), item["id"].get<qint64>()) != listed.end());
                }
            }
        }
        QVERIFY(rides.synced.front()["id"] != space.synced.front()["id"]);

        const qint64 made = createTopic(QStringLiteral("江边骑行俱乐部"), QString()).get<qint64>();
        const Managed empty = managed(made);
        QVERIFY(empty.synced.empty() && empty.manual.empty() && empty.tasks == 0 && empty.sources == 0);
        QVERIFY(!empty.hasSources);

        // A link added to the new topic becomes its item, in its list and its count.
        const Json task = post(QStringLiteral("/tarvo/antMove/task/v1/create"),
            { { "topicId", QString::number(made).toStdString() }, { "url", "https://www.example.cn/ride/new" } });
        const std::string taskId = std::to_string(task["data"]["taskId"].get<qint64>());
        for (int i = 0; i < 3; ++i) {
            get(QStringLiteral("/tarvo/antMove/task/v1/batchQuery"), { { "taskIds", taskId } });
        }
        QCOMPARE(managed(made).manual.size(), size_t(1));
        QCOMPARE(topicListIds(made).size(), size_t(1));

        for (const qint64 id : { qint64(10021), qint64(1001), qint64(1002), qint64(1204), made }) {
            TopicBeanData page = topic(QString::number(id));
            QCOMPARE(page.totalContent().value_or(-1), qint64(topicListIds(id).size()));
        }
    }

    // Each category lists its own topics and those of the categories under it.
    void categoriesListTheirOwnTopics()
    {
        const auto ids = [](int category) {
            std::set<qint64> found;
            const Json page = get(QStringLiteral("/tarvo/api/v1/topics/"),
                { { "limit", 20 }, { "category", category }, { "order_by", 0 }, { "offset", 0 } });
            for (const Json &topic : page["data"]["data"]) {
                found.insert(topic["id"].get<qint64>());
            }
            return found;
        };
        const std::set<qint64> tech = ids(10);
        const std::set<qint64> ai = ids(101);
        const std::set<qint64> stocks = ids(301);
        const std::set<qint64> society = ids(20);
        QVERIFY(!ai.empty() && !stocks.empty() && !society.empty());
        QVERIFY(std::includes(tech.begin(), tech.end(), ai.begin(), ai.end()));
        QVERIFY(tech.size() > ai.size());
        for (const qint64 id : stocks) {
            QVERIFY(!tech.count(id) && !society.count(id));
        }
        QVERIFY(std::none_of(society.begin(), society.end(), [&](qint64 id) { return tech.count(id); }));
    }

    // Each event topic's long image is its own: its title and entries from its own list.
    void longImageIsTheTopics()
    {
        for (const qint64 topicId : { 1001, 2051 }) {
            const Json info = get(QStringLiteral("/tarvo/aggr/incidentTopic/v1/picShareInfo"),
                { { "topicId", QString::number(topicId).toStdString() } })["data"];
            QCOMPARE(info["topic"]["id"].get<qint64>(), topicId);
            QCOMPARE(QString::fromStdString(info["topic"].value("title", std::string())),
                topic(QString::number(topicId)).title.value_or(QString()));
            const std::vector<qint64> listed = topicListIds(topicId);
            QVERIFY(!info["feeds"].empty());
            if (topicId != 1001) {
                for (const Json &entry : info["feeds"]) {
                    QVERIFY(std::find(listed.begin(), listed.end(), entry["id"].get<qint64>()) != listed.end());
                }
            }
        }
    }

    // A discover card rolls its chat room's comments, and one posted to the room joins both.
    void cardCommentsAreTheRooms()
    {
        login();
        const auto cardIds = [] {
            QStringList ids;
            const Json card = discoverTopic(2051, "comments");
            for (const Json &comment : card["comments"]) {
                ids << QString::fromStdString(comment.value("commentId", std::string()));
            }
            return ids;
        };
        const auto roomIds = [] {
            QStringList ids;
            for (const TopicCommentBean &comment : firstTopicComments(QStringLiteral("2051"))) {
                ids << comment.primaryId();
            }
            return ids;
        };
        QVERIFY(!cardIds().isEmpty());
        QCOMPARE(roomIds().mid(0, cardIds().size()), cardIds());
        const BaseResponse<TopicCommentBean> posted
            = need(awaitFor(qzPostTopicComment(QStringLiteral("雨停了吗"), 2051), kWait));
        QVERIFY(posted.data);
        QCOMPARE(cardIds().front(), posted.data->commentId);
        QCOMPARE(roomIds().front(), posted.data->commentId);
    }

    // The pages the client makes of a served address are served: the complaint page about an
    // item, a page asked for in the dark theme; and what the web window asks for beside a page.
    void addressesTheClientBuildsAreServed_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("site icon") << QStringLiteral("/favicon.ico");
        QTest::newRow("complaint") << QStringLiteral("/tn-lumozol-h5/complaint");
        QTest::newRow("complaint about an item") << QStringLiteral("/tn-lumozol-h5/complaint/700101");
        QTest::newRow("item page, dark") << QStringLiteral("/p/700101?mode=dark");
        QTest::newRow("topic page, dark") << QStringLiteral("/tn-lumozol-h5/topic/1001?mode=dark");
        QTest::newRow("agreement, dark") << QStringLiteral("/tn-lumozol-h5/protocol/privacy?mode=dark");
    }
    void addressesTheClientBuildsAreServed()
    {
        QFETCH(QString, path);
        const auto [status, body] = fetch(path);
        QCOMPARE(status, 200);
        if (path == QLatin1String("/favicon.ico")) {
            QVERIFY(!QImage::fromData(body).isNull());
            return;
        }
        QVERIFY(!body.contains("页面不存在"));
        // A page asked for in the dark theme draws itself dark.
        QCOMPARE(body.contains("body{background:#121212;color:#E6E6E6}"), path.endsWith(QLatin1String("mode=dark")));
        QCOMPARE(fetch(QStringLiteral("/tn-lumozol-h5/complaint/x1")).first, 404);
    }

    // A vote counts once and is remembered on the topic's page; the chat room's oldest-first order
    // runs over its whole list, not page by page.
    void votesAndOrderAreTheTopics()
    {
        login();
        const auto vote = [] {
            return get(
                QStringLiteral("/tarvo/aggr/incidentTopic/v1/detail"), { { "topicId", "1001" } })["data"]["vote"];
        };
        const Json before = vote();
        QCOMPARE(before.value("isVoted", true), false);
        const Json body = { { "voteId", "7001" }, { "vpId", "2" }, { "entityId", "1001" }, { "entityType", 1 } };
        QCOMPARE(post(QStringLiteral("/tarvo/vote/v1/vote"), body).value("status", 0), 200);
        QVERIFY(post(QStringLiteral("/tarvo/vote/v1/vote"), body).value("status", 0) != 200);
        const Json after = vote();
        QCOMPARE(after.value("isVoted", false), true);
        QCOMPARE(after.value("votedVpId", std::string()), std::string("2"));
        QCOMPARE(after["vps"][1]["vpNum"].get<qint64>(), before["vps"][1]["vpNum"].get<qint64>() + 1);

        const QString feeds = QStringLiteral("/tarvo/aggr/topic/topicFeed/v1/list");
        std::vector<qint64> newest;
        std::vector<qint64> oldest;
        for (auto *order : { &newest, &oldest }) {
            Json query = { { "topicId", "1001" }, { "sort", order == &oldest ? "1" : "-1" } };
            for (;;) {
                const Json page = get(feeds, query);
                for (const Json &item : page["data"]["data"]) {
                    order->push_back(item["id"].get<qint64>());
                }
                if (!page["data"].value("hasMore", false)) {
                    break;
                }
                query["cursor"] = page["data"]["cursor"];
            }
        }
        QVERIFY(newest.size() > 6);
        std::reverse(oldest.begin(), oldest.end());
        QCOMPARE(oldest, newest);
    }

    // Hit marks are the search answers' own: no fixture carries one outside a search hit's marked
    // text, and a topic found by search shows its plain description on its page and in the
    // subscriptions.
    void hitMarksStayInSearchAnswers()
    {
        const std::function<void(const Json &, const std::string &, const QString &)> walk =
            [&walk](const Json &node, const std::string &key, const QString &file) {
                if (node.is_string()) {
                    const bool marks = QString::fromStdString(node.get<std::string>()).contains(QLatin1String("<em>"));
                    const bool hit = file.startsWith(QLatin1String("GET/cs/tarvo/v1/"))
                        && (key == "highlightStyle" || key == "highlight_style");
                    QVERIFY2(!marks || hit, qPrintable(file + QLatin1Char(' ') + QString::fromStdString(key)));
                }
                if (node.is_structured()) {
                    for (const auto &[childKey, child] : node.items()) {
                        walk(child, node.is_object() ? childKey : key, file);
                        if (QTest::currentTestFailed()) {
                            return;
                        }
                    }
                }
            };
        for (const auto &[path, json] : fixtureFiles()) {
            walk(json, std::string(), path);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        login();
        QVERIFY(need(awaitFor(SubscribeManager::get().changeSubscribeStatus(
                                  SubscribeActions::toSubscribe, nullptr, std::nullopt, QStringLiteral("2102")),
            kWait)));
        const QString description = QStringLiteral("奶泡、拉花与一杯咖啡的造型练习");
        QVERIFY(topic(QStringLiteral("2102")).description.value_or(QString()).startsWith(description));
        SubscribedTopicsLoader loader;
        QVERIFY(awaitVoid(loader.getList(20), kWait));
        const auto latte = std::find_if(
            loader.list.begin(), loader.list.end(), [](const TopicBeanData &t) { return t.idValue() == 2102; });
        QVERIFY(latte != loader.list.end());
        QVERIFY(latte->description.value_or(QString()).startsWith(description));
    }

    // A subscribed topic's tab of the home pager lists the topic's own items, page after page, as
    // its page does.
    void homeTopicTabIsTheTopicsList_data()
    {
        QTest::addColumn<qint64>("topicId");
        QTest::newRow("拿铁艺术, found by search") << qint64(2102);
        QTest::newRow("城市骑行地图, a made topic") << qint64(10021);
        QTest::newRow("周末徒步, a fixture subscription") << qint64(1302);
        QTest::newRow("神舟二十号, more than a page") << qint64(1001);
    }
    void homeTopicTabIsTheTopicsList()
    {
        QFETCH(qint64, topicId);
        login();
        const QString id = QString::number(topicId);
        if (!subscribedIds().contains(topicId)) {
            QVERIFY(need(awaitFor(
                SubscribeManager::get().changeSubscribeStatus(SubscribeActions::toSubscribe, nullptr, std::nullopt, id),
                kWait)));
        }
        const std::vector<qint64> listed = topicListIds(topicId);
        QVERIFY(!listed.empty());
        std::vector<qint64> tab;
        Json query = { { "limit", 20 }, { "topicId", id.toStdString() } };
        for (int pages = 0; pages < 20; ++pages) {
            const Json page = get(QStringLiteral("/tarvo/aggr/user/userFeed/v1/list"), query);
            QCOMPARE(page.value("status", 0), 200);
            for (const Json &item : page["data"]["data"]) {
                QCOMPARE(item["topic"]["id"], Json(topicId));
                tab.push_back(item["id"].get<qint64>());
            }
            if (!page["data"].value("hasMore", false)) {
                break;
            }
            query["cursor"] = page["data"]["cursor"];
        }
        QCOMPARE(tab, listed);
    }

    // Every count a fixture states agrees with the list served: a created topic's new items are
    // items of its list, in the fixture and in what the created list serves.
    void countsAgreeWithTheLists()
    {
        login();
        std::map<qint64, qint64> stated;
        const auto files = fixtureFiles();
        for (const Json &made : files.at(QStringLiteral("GET/tarvo/topic/v1/created-topics.json"))["data"]["data"]) {
            stated[made["id"].get<qint64>()] = made.value("new_feed_num", qint64(0));
        }
        QCOMPARE(stated.size(), size_t(5));
        std::map<qint64, qint64> served;
        for (const CreateTopic &made : createdTopics()) {
            served[made.id.value_or(0)] = made.newFeedNum.value_or(0);
        }
        QCOMPARE(served.size(), stated.size());
        for (const auto &[id, fresh] : stated) {
            const auto held = qint64(topicListIds(id).size());
            QVERIFY2(fresh <= held && served[id] <= held,
                qPrintable(QStringLiteral("topic %1: %2 new of %3 items").arg(id).arg(fresh).arg(held)));
        }
        QVERIFY(served[10021] > 0);
    }

    // The account without a bound number: its login says so, so the comment gate opens the
    // binding sheet; there a number held by another account (ending in 0000) is refused with 552
    // unless the binding is forced, and once bound the account stays bound, at its next login too.
    // Logged out, the comment bar's login sheet logs it in (a login by code closes the sheet) and
    // the next tap asks for the binding.
    void unboundAccountBindsAtItsFirstComment()
    {
        QStringList opened;
        QObject sheets;
        bool bindAnswer = false;
        QObject::connect(&Navigation::instance(), &Navigation::loginRequested, &sheets, [&](LoginSheetAsk *ask) {
            opened << (ask->bindingOnly ? QStringLiteral("binding") : QStringLiteral("login"));
            auto *sheet = new QZRouteResult(&sheets);
            if (ask->bindingOnly) {
                sheet->complete(bindAnswer);
            } else {
                // The login sheet of the comment bar, with the unbound account.
                login(QString::fromLatin1(kSampleUnboundPhone));
                sheet->complete(true);
            }
            ask->sheet = sheet;
        });
        QObject context;
        QCOMPARE(need(awaitFor(CommentUtil::get().canComment(&context), kWait)), true);
        QCOMPARE(opened, QStringList({ "login" }));
        QVERIFY(!storedAsBound());

        // Logged in and unbound: the binding sheet.
        opened.clear();
        QCOMPARE(need(awaitFor(CommentUtil::get().canComment(&context), kWait)), false);
        QCOMPARE(opened, QStringList({ "binding" }));

        const QString taken = QStringLiteral("13912340000");
        QCOMPARE(need(awaitFor(bindingSendVerifyCode(taken, VerifyCodeType::normalBind), kWait)), 552);
        QCOMPARE(need(awaitFor(bindingSendVerifyCode(taken, VerifyCodeType::forceBind), kWait)), 200);
        QVERIFY(need(awaitFor(bindingMobile(taken, QStringLiteral("123456"), VerifyCodeType::forceBind), kWait)));
        QVERIFY(storedAsBound());
        opened.clear();
        QCOMPARE(need(awaitFor(CommentUtil::get().canComment(&context), kWait)), true);
        QVERIFY(opened.isEmpty());
        QCOMPARE(get(QStringLiteral("/tarvo/api/v1/user/info/"))["data"].value("is_bind_mobile", false), true);

        // Bound for good in this run; any other number logs in bound.
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        login(QString::fromLatin1(kSampleUnboundPhone));
        QVERIFY(storedAsBound());
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        login();
        QVERIFY(storedAsBound());
    }

    // The switch for trying the upgrade dialogue: the client's own version check reads a newer
    // release, compulsory or not; without the switch the check goes unanswered.
    void upgradeSwitch_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("force");
        QTest::newRow("unset") << QString() << -1;
        QTest::newRow("optional") << QStringLiteral("optional") << 0;
        QTest::newRow("compulsory") << QStringLiteral("compulsory") << 1;
    }

    void upgradeSwitch()
    {
        QFETCH(QString, mode);
        QFETCH(int, force);
        installUpgradeRoute(*m_server, mode);
        Json query = { { "sysType", 1 }, { "versionCode", 1 }, { "versionNum", "1.0.0" } };
        const Json signedQuery = baseRequestParamsSign(&query);
        AppUpgradeApi api = NetManager::client<AppUpgradeApi>();
        const std::optional<BaseResponse<AppUpgradeInfoBean>> answered
            = awaitFor(api.tryUpgradeApp(signedQuery), kWait);
        if (force < 0) {
            QVERIFY(!answered || !answered->data);
            return;
        }
        QVERIFY(answered);
        const BaseResponse<AppUpgradeInfoBean> &reply = *answered;
        QVERIFY(reply.isSuccess());
        QVERIFY(reply.data);
        QCOMPARE(reply.data->isForce(), force == 1);
        QVERIFY(!reply.data->versionNameText().isEmpty());
        QVERIFY(reply.data->commentText().size() > 50);
        QVERIFY(reply.data->url.value_or(QString()).startsWith(m_server->baseUrl()));
    }
};

QTEST_MAIN(TestSampleBackend)
#include "tst_sample_backend.moc"
