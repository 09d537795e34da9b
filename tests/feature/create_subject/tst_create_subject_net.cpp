/*
 * Runs the create-subject REST calls, the cached platform list and the form's view model through
 * real round trips to a FakeBackend that records what it receives. init() sets up a new server,
 * the hosts and a recorder for toasts and track clicks, and cleanup() takes them down in reverse
 * order. A test registers a canned reply with route(), drives the client or CreateHomeViewModel,
 * waits with awaitFor() on a returned task or QTRY_VERIFY on a busy flag, then checks the recorded
 * request and the state left behind. Each _data function supplies the rows that its namesake
 * fetches by column name. The upload tests also touch real files in the cache folder, which init()
 * does not clear.
 */
#include "common/net/base_request_params.h"
#include "common/net/net_exception.h"
#include "common/net/net_manager.h"
#include "common/utils/global_screen_utils.h"
#include "create_subject_test_helpers.h"
#include "fake_backend.h"
#include "feature/create_subject/create_home_view_model.h"
#include "feature/create_subject/create_subject_net_api.h"
#include "feature/create_subject/create_subject_util.h"
#include "feature/create_subject/create_topic_image_picker.h"
#include "feature/create_subject/upload_image_repository.h"
#include "model/generated/json/base/json_bounds.h"
#include "nav_fixture.h"
#include "test_support.h"

#include <QDir>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {
// Each path serves both to register a reply and to look up the recorded requests, so one constant
// keeps the two from drifting apart.
const QString kCreate = QStringLiteral("/tarvo/topic/v1/create");
const QString kUpdate = QStringLiteral("/tarvo/topic/v1/update");
const QString kUpload = QStringLiteral("/tarvo/api/v1/common/file_upload/");
const QString kTopicInfo = QStringLiteral("/tarvo/topic/management/v1/topic-info");

// Has to name the same folder the upload code writes its copies to. If the two differ, the checks
// for an empty folder would look in the wrong place and prove nothing.
QString uploadDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/tmp/images");
}
} // namespace

// The REST client, the caches and the form's view model against the loopback back end.
class TestCreateSubjectNet : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    // Held by pointer because it can be built only once the server has started and its base URL is
    // known, and has to go before the server does.
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    CreationRecorder m_recorder;

    // A form with everything the submit needs.
    static void fill(CreateHomeViewModel &vm, bool withCategory)
    {
        // Sets the icon straight on the bean, which spares the caller an upload. Without a
        // category the id stays at its default, which createAndModifyBodies() expects to see sent
        // as 0.
        vm.setTitle(QStringLiteral("城市骑行"));
        vm.topicBean.icon = QStringLiteral("https://img.example/a.png");
        if (withCategory) {
            vm.setCategory(52, QStringLiteral("美食旅行/城市漫游"));
        }
    }

private Q_SLOTS:
    // QtTest calls this before each test function and again before each data row. The order
    // matters: the hosts need the URL of a started server, and the singleton's cached platform
    // list would otherwise leak from one test into the next.
    void init()
    {
        loginForTest(true);
        CreateSubjectUtil::get().resetForTest();
        // A new server has no recorded requests, which is what lets the tests demand exactly one
        // request per path.
        m_server = new FakeBackend;
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        m_recorder = {};
        m_recorder.install();
    }

    // Runs after each row. The hosts are put back while the server still exists, so they never
    // point at a deleted one.
    void cleanup()
    {
        m_recorder.uninstall();
        m_hosts.reset();
        delete m_server;
    }

    // The ids {12, 7} have to arrive as the single value "12,7", in the order given, and not as a
    // repeated parameter.
    void pollSendsTheIdsInOneParameterWithoutBody()
    {
        m_server->route("GET", "/tarvo/source/v1/poll", FakeBackend::Reply::envelope("{\"sources\":[]}"));
        const ordered_json own = CreateSubjectNetApi::pollSourcesQuery({ 12, 7 });
        const auto reply
            = TestSupport::awaitFor(NetManager::getCreateSubjectClient().pollSources(baseRequestParamsSign(&own)));
        QVERIFY(reply && reply->isSuccess());
        const auto sent = m_server->requestsTo(QStringLiteral("/tarvo/source/v1/poll"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, QStringLiteral("GET"));
        QCOMPARE(sent[0].queryValue(QStringLiteral("source_x_ids")), QStringLiteral("12,7"));
        QVERIFY(sent[0].body.isEmpty());
        QVERIFY(sent[0].sigValid);
    }

    // The body is compared byte for byte, so the order of the keys counts as well as their values.
    // ordered_json keeps insertion order; a plain nlohmann::json would sort the keys, putting
    // "source" before "topic_id". The topic id travels as a number, the platform id as text.
    void nestedSourceBodyKeepsItsKeyOrderAndIsSigned()
    {
        m_server->route(
            "POST", "/tarvo/source/v1/create", FakeBackend::Reply::envelope("{\"status\":0,\"source_x_id\":9}"));
        const ordered_json body = CreateSubjectNetApi::createSourceBody(
            5, QStringLiteral("3"), QStringLiteral("https://weibo.example/u/1"));
        // The body takes part in building the signed query, so the query has to be made from the
        // very body that is sent. Changing the body after this step would leave the signature out
        // of step with it.
        const ordered_json query = BaseRequestParams().makeSignMap(nullptr, HttpRequestType::post, &body);
        const auto reply = TestSupport::awaitFor(NetManager::getCreateSubjectClient().createSource(query, body));
        QVERIFY(reply && reply->data);
        QCOMPARE(reply->data->sourceXId.value_or(0), 9);
        const auto sent = m_server->requestsTo(QStringLiteral("/tarvo/source/v1/create"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].body,
            QByteArray("{\"topic_id\":5,\"source\":{\"platform_list_id_mapping\":\"3\",\"params_values\":{\"profile_"
                       "url\":\"https://weibo.example/u/1\"}}}"));
        QVERIFY(sent[0].sigValid);
    }

    // The rows pin down what counts as data: the string "null" reads as no data at all, while an
    // array is parsed down to its nested children. A business status such as 601 has to reach the
    // caller with its number intact.
    void everyStatusCompletesAsAnEnvelope_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("hasData");
        QTest::newRow("data is the text null") << QByteArray("{\"status\":200,\"data\":\"null\"}") << 200 << false;
        QTest::newRow("601 is the caller's business")
            << QByteArray("{\"status\":601,\"message\":\"已订阅\"}") << 601 << false;
        QTest::newRow("array of categories")
            << QByteArray("{\"status\":200,\"data\":[{\"id\":1,\"name\":\"科技\",\"level\":1,\"children\":[{\"id\":11,"
                          "\"name\":\"手机\",\"level\":2}]}]}")
            << 200 << true;
    }

    // The client call hands back the envelope whatever its status. A NetException here would
    // escape awaitFor() and fail the row, so judging the status is left to the layer above, as
    // requestPlatformList() does.
    void everyStatusCompletesAsAnEnvelope()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(bool, hasData);
        m_server->route("GET", "/tarvo/api/v1/topic_apply/category/", FakeBackend::Reply::json(reply));
        const auto envelope = TestSupport::awaitFor(
            NetManager::getCreateSubjectClient().getCreateSubjectCategory(baseRequestParamsSign()));
        QVERIFY(envelope);
        QCOMPARE(envelope->status.value_or(0), status);
        QCOMPARE(envelope->data.has_value(), hasData);
        if (hasData) {
            QCOMPARE(envelope->data->at(0).children->at(0).name.value_or(QString()), QStringLiteral("手机"));
        }
    }

    // Walks one cache through four replies in a row: a first list, a different list, a refusal and
    // a success without a list. The steps build on each other, so their order cannot be changed.
    void platformListReplacesTheCacheOnlyOnSuccess()
    {
        // Captured by reference in the route handler, so it has to outlive every request that
        // handler answers. Each request below is awaited before the function ends.
        int calls = 0;
        m_server->route("GET", "/tarvo/source/v1/platform-list", [&calls](const FakeBackend::Received &) {
            ++calls;
            if (calls == 1) {
                return FakeBackend::Reply::envelope("{\"supported_list\":[{\"uniqueId\":\"3\",\"iconUrl\":\"https://i/"
                                                    "w.png\",\"name\":\"微博\",\"params\":[]}]}");
            }
            if (calls == 2) {
                return FakeBackend::Reply::envelope("{\"supported_list\":[{\"uniqueId\":\"5\",\"iconUrl\":\"https://i/"
                                                    "v.png\",\"name\":\"视频号\",\"params\":[]}]}");
            }
            if (calls == 3) {
                return FakeBackend::Reply::envelope({}, 500, QStringLiteral("服务繁忙"));
            }
            return FakeBackend::Reply::envelope("{}");
        });
        auto &util = CreateSubjectUtil::get();
        auto first = TestSupport::awaitFor(util.requestPlatformList());
        QVERIFY(first);
        QCOMPARE(first->at(0).name.get(), QStringLiteral("微博"));
        auto second = TestSupport::awaitFor(util.requestPlatformList());
        QVERIFY(second);
        // Two calls made two requests: a filled cache does not stand in for the request, and the
        // newer answer replaces the older.
        QCOMPARE(calls, 2);
        QCOMPARE(util.platformList->at(0).name.get(), QStringLiteral("视频号"));

        // Without this flag the test would also pass if the third request returned normally and
        // never reached the catch block.
        bool failed = false;
        try {
            TestSupport::awaitFor(util.requestPlatformList());
        } catch (const NetException &e) {
            failed = true;
            QVERIFY(!e.ret().isEmpty());
        }
        QVERIFY(failed);
        // The refusal left the second list in place, so a failed refresh costs the user nothing
        // already loaded.
        QCOMPARE(util.platformList->at(0).name.get(), QStringLiteral("视频号"));

        // A success without "supported_list" gives the caller an empty list, but the cache ends up
        // with no value instead of holding that empty list.
        const auto empty = TestSupport::awaitFor(util.requestPlatformList());
        QVERIFY(empty && empty->empty());
        QVERIFY(!util.platformList.has_value());
    }

    // Compares both bodies byte for byte. Create sends category_id 0 and an empty description for
    // what was not filled in, and no topic_id; modify sends the same keys in the same order with
    // topic_id added last.
    void createAndModifyBodies()
    {
        m_server->route("POST", kCreate, FakeBackend::Reply::envelope("{\"topic_id\":77}"));
        // An update succeeds with null data, whereas a create needs the topic_id from its reply.
        m_server->route("POST", kUpdate, FakeBackend::Reply::envelope("null"));
        CreateHomeViewModel create;
        fill(create, /*withCategory=*/false);
        QCOMPARE(TestSupport::awaitFor(create.applyCreateSubject()), std::optional<bool>(true));
        QCOMPARE(create.topicBean.id, 77);

        CreateHomeViewModel modify;
        fill(modify, /*withCategory=*/true);
        // Setting the id by hand skips loading the topic, so this model holds only the texts set
        // here.
        modify.topicBean.id = 42;
        modify.setDescription(QStringLiteral("路线"));
        QCOMPARE(TestSupport::awaitFor(modify.applyModifySubject()), std::optional<bool>(true));

        const auto created = m_server->requestsTo(kCreate);
        QCOMPARE(created.size(), 1);
        QCOMPARE(created[0].body,
            QByteArray("{\"title\":\"城市骑行\",\"category_id\":0,\"description\":\"\",\"icon\":\"https://img.example/"
                       "a.png\"}"));
        QVERIFY(created[0].sigValid);
        const auto updated = m_server->requestsTo(kUpdate);
        QCOMPARE(updated.size(), 1);
        QCOMPARE(updated[0].body,
            QByteArray("{\"title\":\"城市骑行\",\"category_id\":52,\"description\":\"路线\",\"icon\":\"https://"
                       "img.example/a.png\",\"topic_id\":42}"));
        QVERIFY(updated[0].sigValid);
        // One submit click for each of the two calls, recorded after the outcome is known, since
        // it carries the status.
        QCOMPARE(m_recorder.count(TrackClick::creTopicSubmit), 2);
        QCOMPARE(m_recorder.clicks.last().second.status, std::optional<TrackStatus>(TrackStatus::success));
    }

    // "answer" is what applyCreateSubject() returns, "errorMsg" the back end's own reason kept in
    // the form, and "toast" what the user is told. When no reason is given the form keeps none and
    // the toast falls back to a general network text, so the last two columns differ in those
    // rows.
    void createReplies_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<qint64>("topicId");
        QTest::addColumn<QString>("errorMsg");
        QTest::addColumn<QString>("toast");
        QTest::newRow("created") << 200 << QByteArray("{\"status\":200,\"data\":{\"topic_id\":77}}") << true
                                 << qint64(77) << QString() << QString();
        // An answer that names no topic cannot be followed up: it counts as failed.
        QTest::newRow("200 without data") << 200 << QByteArray("{\"status\":200,\"message\":\"\"}") << false
                                          << qint64(0) << QString() << QStringLiteral("网络异常");
        QTest::newRow("200 without id") << 200 << QByteArray("{\"status\":200,\"data\":{}}") << false << qint64(0)
                                        << QString() << QStringLiteral("网络异常");
        QTest::newRow("refused with msg")
            << 200 << QByteArray("{\"status\":500,\"msg\":\"名称已被占用\"}") << false << qint64(0)
            << QStringLiteral("名称已被占用") << QStringLiteral("名称已被占用");
        QTest::newRow("refused silently")
            << 200 << QByteArray("{\"status\":500,\"message\":\"\",\"msg\":\"\",\"desc\":\"\"}") << false << qint64(0)
            << QString() << QStringLiteral("网络异常");
        // The body is not JSON and the HTTP status is 502, yet the call has to end with a plain
        // false and not with an exception for the caller.
        QTest::newRow("transport failure")
            << 502 << QByteArray("bad gateway") << false << qint64(0) << QString() << QStringLiteral("网络异常");
    }

    void createReplies()
    {
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, reply);
        QFETCH(bool, answer);
        QFETCH(qint64, topicId);
        QFETCH(QString, errorMsg);
        QFETCH(QString, toast);
        m_server->route("POST", kCreate, FakeBackend::Reply::json(reply, httpStatus));
        CreateHomeViewModel vm;
        fill(vm, true);
        // Starts with an old error on purpose. Otherwise the rows that expect no error would pass
        // even if the submit never cleared the previous one.
        vm.errorMsg = QStringLiteral("上次的错误");
        QSignalSpy changed(&vm, &CreateHomeViewModel::changed);
        QCOMPARE(TestSupport::awaitFor(vm.applyCreateSubject()), std::optional<bool>(answer));
        QCOMPARE(vm.topicBean.id, topicId);
        QCOMPARE(vm.errorMsgText(), errorMsg);
        // No error means an unset optional, not one holding an empty string; errorMsgText() alone
        // cannot tell the two apart.
        QCOMPARE(vm.errorMsg.has_value(), !errorMsg.isEmpty());
        QVERIFY(!vm.isSubmitting());
        QCOMPARE(m_recorder.toasts, toast.isEmpty() ? QStringList() : QStringList { toast });
        // changed() fires at least once on failure and not at all on success, so a listener cannot
        // rely on it to learn that a topic was created.
        QCOMPARE(changed.isEmpty(), answer);
        QCOMPARE(m_recorder.clicks.last().second.status,
            std::optional<TrackStatus>(answer ? TrackStatus::success : TrackStatus::failed));
    }

    // Both loaded rows carry an audit_result, but only the one in review may show it. The online
    // topic still has an old opinion in its reply, which has to stay hidden. The refused row
    // leaves errorMsg empty although the reply has a message.
    void loadingATopicToEdit_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("errorMsg");
        QTest::newRow("in review") << QByteArray(
            "{\"status\":200,\"data\":{\"id\":42,\"title\":\"骑行\",\"description\":\"d\",\"icon\":\"https://i/"
            "a.png\",\"status\":2,\"audit_state\":2,\"audit_result\":\"名称不规范\",\"category_id\":11,\"category_"
            "name\":\"科技/手机\"}}")
                                   << true << QStringLiteral("名称不规范");
        QTest::newRow("online") << QByteArray(
            "{\"status\":200,\"data\":{\"id\":42,\"title\":\"骑行\",\"description\":\"\",\"icon\":\"https://i/"
            "a.png\",\"status\":1,\"audit_state\":1,\"audit_result\":\"旧的意见\",\"category_id\":11,\"category_name\":"
            "\"科技/手机\"}}") << true
                                << QString();
        QTest::newRow("refused") << QByteArray("{\"status\":500,\"message\":\"主题不存在\"}") << false << QString();
    }

    void loadingATopicToEdit()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, loaded);
        QFETCH(QString, errorMsg);
        m_server->route("GET", kTopicInfo, FakeBackend::Reply::json(reply));
        CreateHomeViewModel vm;
        // Setting the id starts the load by itself. The loading flag is already up when the call
        // returns, so the QTRY_VERIFY below cannot pass before the request has begun.
        vm.setTopicIdValue(42);
        QVERIFY(vm.isModify());
        QVERIFY(vm.isLoadingDetail());
        QTRY_VERIFY(!vm.isLoadingDetail());
        QCOMPARE(m_server->requestsTo(kTopicInfo).at(0).queryValue(QStringLiteral("topic_id")), QStringLiteral("42"));
        // A failed load never turns the edit into a create.
        QVERIFY(vm.isModify());
        QCOMPARE(vm.loadFailed(), !loaded);
        QCOMPARE(vm.errorMsgText(), errorMsg);
        if (loaded) {
            QCOMPARE(vm.title(), QStringLiteral("骑行"));
            QCOMPARE(vm.categoryName(), QStringLiteral("科技/手机"));
            QVERIFY(vm.submitEnable());
        } else {
            QVERIFY(!vm.submitEnable());
            QCOMPARE(m_recorder.toasts.size(), 1);
            // Registers a good reply for the same path, so the retry gets a different answer from
            // the first load. It has no description and no audit fields, and the form must still
            // be ready to submit.
            m_server->route("GET", kTopicInfo,
                FakeBackend::Reply::envelope("{\"id\":42,\"title\":\"骑行\",\"icon\":\"https://i/"
                                             "a.png\",\"status\":1,\"category_id\":11,\"category_name\":\"手机\"}"));
            // Takes no id: the model has to remember 42 from the failed load.
            vm.retryLoad();
            QTRY_VERIFY(!vm.isLoadingDetail());
            QVERIFY(!vm.loadFailed());
            QVERIFY(vm.submitEnable());
        }
    }

    // The topic's name and description go back to the back end as they were read, however long:
    // an edit-free save sends them whole, while the form shows them cut to the text bound.
    void editFreeSaveSendsTheTopicsTextsWhole_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("edited"); // a description the user types, or none
        // Lengths are counted in QString's 16-bit units. The straddling text has bound - 1
        // letters, an emoji of two units and one more character, bound + 2 in all. A cut at
        // exactly bound would keep half the emoji, so the form has to show only bound - 1 units.
        const int bound = int(JsonEngine::kMaxTextLength);
        const QString longText = QStringLiteral("路").repeated(bound + 700);
        // A pair straddles the bound: the form shows the text without its first half.
        const QString straddling = QString(bound - 1, QLatin1Char('d')) + QStringLiteral("😀尾");
        QTest::newRow("long description") << QStringLiteral("骑行") << longText << QString();
        QTest::newRow("long name") << longText << QStringLiteral("d") << QString();
        QTest::newRow("both long, a pair at the bound") << longText << straddling << QString();
        // The typed text replaces the long description, while the untouched name still has to go
        // back as it was read.
        QTest::newRow("long description, edited") << QStringLiteral("骑行") << longText << QStringLiteral("新的简介");
    }

    // The model has to hold two versions of each text, the whole one from the back end and the
    // bounded one on show, and pick the right one on save.
    void editFreeSaveSendsTheTopicsTextsWhole()
    {
        QFETCH(QString, title);
        QFETCH(QString, description);
        QFETCH(QString, edited);
        ordered_json data { { "id", 42 }, { "title", title.toStdString() },
            { "description", description.toStdString() }, { "icon", "https://i/a.png" }, { "status", 1 },
            { "audit_state", 1 }, { "category_id", 11 }, { "category_name", "科技/手机" } };
        m_server->route("GET", kTopicInfo, FakeBackend::Reply::envelope(QByteArray::fromStdString(data.dump())));
        m_server->route("POST", kUpdate, FakeBackend::Reply::envelope("null"));
        CreateHomeViewModel vm;
        vm.setTopicIdValue(42);
        QTRY_VERIFY(!vm.isLoadingDetail());
        QVERIFY(!vm.loadFailed());
        // The expected value comes from the same boundedText() helper; the size checks below hold
        // the bound independently of it.
        QCOMPARE(vm.title(), JsonEngine::boundedText(title));
        QCOMPARE(vm.description(), JsonEngine::boundedText(description));
        QVERIFY(vm.title().size() <= JsonEngine::kMaxTextLength);
        QVERIFY(vm.description().size() <= JsonEngine::kMaxTextLength);
        // Writing the shown text back must not count as an edit. For a name of bound + 700
        // characters, title() returns the first bound of them; were setTitle() to store that, the
        // save would cut 700 characters from the topic.
        if (!edited.isEmpty()) {
            vm.setDescription(edited);
        } else {
            // What the fields hand back after an edit their rules refused: the texts they show.
            vm.setTitle(vm.title());
            vm.setDescription(vm.description());
        }
        // submitTask() chooses between create and update by itself; the single request on the
        // update path shows that it took the edit route.
        QCOMPARE(TestSupport::awaitFor(vm.submitTask()), std::optional<bool>(true));
        const auto updated = m_server->requestsTo(kUpdate);
        QCOMPARE(updated.size(), 1);
        const ordered_json body = ordered_json::parse(updated[0].body.toStdString());
        QCOMPARE(QString::fromStdString(body.at("title").get<std::string>()), title);
        QCOMPARE(
            QString::fromStdString(body.at("description").get<std::string>()), edited.isEmpty() ? description : edited);
        QCOMPARE(body.at("category_id").get<qint64>(), 11);
        QCOMPARE(body.at("icon").get<std::string>(), std::string("https://i/a.png"));
        QCOMPARE(body.at("topic_id").get<qint64>(), 42);
    }

    // Follows a decodable picture through recompression, upload and tidying up. The part keeps the
    // user's file name, including its upper-case ending, although the bytes sent come from a copy.
    void uploadSendsOneSignedFilePart()
    {
        // Starts without the folder, so that finding it at the end proves this upload created it.
        QDir(uploadDir()).removeRecursively();
        QTemporaryDir pictures;
        const QString path = pictures.filePath(QStringLiteral("Photo.PNG"));
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(path, "PNG"));
        m_server->route("POST", kUpload, FakeBackend::Reply::envelope("{\"url\":\"https://img.example/u/1.png\"}"));

        CreateHomeViewModel vm;
        vm.uploadImage(nullptr, path);
        // The flag has to be up as soon as uploadImage() returns; otherwise the wait below could
        // end at once and the icon be checked too early.
        QVERIFY(vm.isUploading());
        QTRY_VERIFY(!vm.isUploading());
        QCOMPARE(vm.icon(), QStringLiteral("https://img.example/u/1.png"));

        const auto sent = m_server->requestsTo(kUpload);
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent[0].header("Content-Type").startsWith("multipart/form-data; boundary="));
        QVERIFY(sent[0].body.contains("Content-Disposition: form-data; name=\"file\"; filename=\"Photo.PNG\""));
        QCOMPARE(sent[0].body.count("Content-Disposition"), 1);
        // Signed as a request without body: the query alone.
        QVERIFY(sent[0].sigValid);
        QVERIFY(!sent[0].queryValue(QStringLiteral("sig")).isEmpty());
        // The recompressed copy went into the user's cache folder and is gone after the upload.
        QVERIFY(QDir(uploadDir()).exists());
        QVERIFY(QDir(uploadDir()).entryList(QDir::Files).isEmpty());
    }

    // A file that cannot be recompressed goes as it is up to the upload limit; over it, or a
    // picture too big to be read at all, nothing is read whole or sent and the user is told why.
    void uploadSizeBound_data()
    {
        // The refused sizes are one byte over their limit, the smallest that must fail. The small
        // broken file shows that failing to decode is no reason to refuse.
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("sent");
        QTest::newRow("undecodable, small") << QStringLiteral("broken.jpg") << qint64(4096) << true;
        QTest::newRow("undecodable, over the limit")
            << QStringLiteral("broken.jpg") << UploadImageRepository::kMaxUploadBytes + 1 << false;
        QTest::newRow("no picture ending, over the limit")
            << QStringLiteral("clip.mov") << UploadImageRepository::kMaxUploadBytes + 1 << false;
        QTest::newRow("picture over the read limit")
            << QStringLiteral("huge.png") << UploadImageRepository::kMaxPictureBytes + 1 << false;
    }
    // Covers the decision made before anything is sent. A refusal has to leave three things
    // behind: no request, the old icon and one toast, with the same text for both limits.
    void uploadSizeBound()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(bool, sent);
        QTemporaryDir pictures;
        const QString path = pictures.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A marker of 13 bytes at the start, which resize() then pads up to the wanted size.
        // Finding it once in the request shows that the file went out as it was.
        file.write("not a picture");
        QVERIFY(file.resize(size)); // sparse: costs no disk
        file.close();
        m_server->route("POST", kUpload, FakeBackend::Reply::envelope("{\"url\":\"https://img.example/u/3.png\"}"));
        CreateHomeViewModel vm;
        vm.topicBean.icon = QStringLiteral("https://old/icon.png");
        vm.uploadImage(nullptr, path);
        QTRY_VERIFY(!vm.isUploading());
        QCOMPARE(m_server->requestsTo(kUpload).size(), sent ? 1 : 0);
        QCOMPARE(
            vm.icon(), sent ? QStringLiteral("https://img.example/u/3.png") : QStringLiteral("https://old/icon.png"));
        QCOMPARE(m_recorder.toasts, sent ? QStringList() : QStringList { QStringLiteral("图片不能超过20M") });
        if (sent) {
            QCOMPARE(m_server->requestsTo(kUpload).at(0).body.count(QByteArray("not a picture")), 1);
        }
        // The user's own file is never removed.
        QVERIFY(QFile::exists(path));
    }

    // A camera capture exists for its upload only: it is gone once the upload answered, whatever
    // the answer.
    void cameraCaptureGoesWithItsUpload_data()
    {
        // Success and refusal take different paths through the model, and both have to end with
        // the capture removed.
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("uploaded") << QByteArray("{\"status\":200,\"data\":{\"url\":\"https://img.example/c.jpg\"}}");
        QTest::newRow("refused") << QByteArray("{\"status\":500,\"desc\":\"图片违规\"}");
    }
    void cameraCaptureGoesWithItsUpload()
    {
        QFETCH(QByteArray, reply);
        // Only the picker's choice of file path is used here; the camera itself is never opened,
        // and the test writes the picture in its place.
        const std::unique_ptr<CreateTopicImagePicker> picker(CreateTopicImagePicker::create(nullptr, nullptr));
        const QString capture = picker->captureFilePath();
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(capture, "JPEG"));
        // An earlier capture still waiting for its upload survives the next one.
        const QString next = picker->captureFilePath();
        QVERIFY(next != capture);
        QVERIFY(QFile::exists(capture));
        m_server->route("POST", kUpload, FakeBackend::Reply::json(reply));
        CreateHomeViewModel vm;
        vm.uploadImageUrl(nullptr, QUrl::fromLocalFile(capture));
        QTRY_VERIFY(!vm.isUploading());
        QCOMPARE(m_server->requestsTo(kUpload).size(), 1);
        QVERIFY(!QFile::exists(capture));
        // The capture is decodable, so there may have been a recompressed copy too; neither may
        // remain, even after a refusal.
        QVERIFY(QDir(uploadDir()).entryList(QDir::Files).isEmpty());
    }

    // Copies and captures an earlier run left behind are removed at start; what this run wrote
    // after the sweep began, and anything outside the two folders, stays.
    void leftoversAreSweptAtStart()
    {
        const QString cameraDir = UploadImageRepository::cameraDirPath();
        // A sibling of the upload folder: with copies in .../tmp/images this is .../tmp/other. A
        // sweep that cleared the whole parent folder would be caught by it.
        const QString other = QFileInfo(uploadDir()).absolutePath() + QStringLiteral("/other");
        for (const QString &dir : { uploadDir(), cameraDir, other }) {
            QVERIFY(QDir().mkpath(dir));
        }
        const QDateTime start = QDateTime::currentDateTime();
        const auto write = [](const QString &path, const QDateTime &time) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
            file.flush(); // a later flush would stamp the file with the current time
            QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
        };
        // One file in each swept folder, two days and 60 seconds older than the start, so both
        // folders are covered and even a recent leftover goes.
        const QStringList old { uploadDir() + QStringLiteral("/Photo.PNG"), cameraDir + QStringLiteral("/IMG_1.jpg") };
        // Each of these stays for a different reason: the first is in a swept folder but 5 seconds
        // newer than the start, the second is two days old but lies outside both folders.
        const QStringList kept { cameraDir + QStringLiteral("/IMG_2.jpg"), other + QStringLiteral("/keep.jpg") };
        write(old[0], start.addDays(-2));
        write(old[1], start.addSecs(-60));
        write(kept[0], start.addSecs(5));
        write(kept[1], start.addDays(-2));
        UploadImageRepository::sweepLeftovers(start);
        for (const QString &path : old) {
            QVERIFY2(!QFile::exists(path), qPrintable(path));
        }
        for (const QString &path : kept) {
            QVERIFY2(QFile::exists(path), qPrintable(path));
        }
        // The sweep spares these by design, so the test has to remove them itself or they would
        // stay in the cache for later runs.
        QFile::remove(kept[0]);
        QDir(other).removeRecursively();
    }

    // A success without a url empties the icon, while a refusal keeps the old one. Only "desc"
    // reaches the user: a refusal that has just a "message" shows no toast, unlike a refused
    // create, which falls back to a general text.
    void uploadReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("toast");
        QTest::newRow("url") << QByteArray("{\"status\":200,\"data\":{\"url\":\"https://img.example/u/2.png\"}}")
                             << QStringLiteral("https://img.example/u/2.png") << QString();
        QTest::newRow("no url") << QByteArray("{\"status\":200,\"data\":{}}") << QString() << QString();
        QTest::newRow("refused with desc") << QByteArray("{\"status\":500,\"desc\":\"图片过大\"}")
                                           << QStringLiteral("https://old/icon.png") << QStringLiteral("图片过大");
        QTest::newRow("refused without desc") << QByteArray("{\"status\":500,\"message\":\"失败\"}")
                                              << QStringLiteral("https://old/icon.png") << QString();
    }

    // Starts from an old icon so that a cleared icon and an untouched one can be told apart.
    void uploadReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, icon);
        QFETCH(QString, toast);
        QTemporaryDir pictures;
        // Not a picture format: sent unchanged.
        const QString path = pictures.filePath(QStringLiteral("clip.mov"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not really a movie");
        file.close();
        m_server->route("POST", kUpload, FakeBackend::Reply::json(reply));
        CreateHomeViewModel vm;
        vm.topicBean.icon = QStringLiteral("https://old/icon.png");
        vm.uploadImage(nullptr, path);
        QTRY_VERIFY(!vm.isUploading());
        QCOMPARE(vm.icon(), icon);
        QCOMPARE(m_recorder.toasts, toast.isEmpty() ? QStringList() : QStringList { toast });
        // Matches the raw multipart framing: the blank line that ends the part's headers, the
        // file's exact bytes, then the line break before the closing boundary. Any change to the
        // content would break the match.
        QVERIFY(m_server->requestsTo(kUpload).at(0).body.contains("\r\n\r\nnot really a movie\r\n"));
    }
};

// Lets a shared test program run this class next to others. The result is the one from qExec(), 0
// when no test failed, so the caller has to pass it on or combine it for the exit code.
int runCreateSubjectNetTests(int argc, char **argv)
{
    TestCreateSubjectNet test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_create_subject_net.moc"
