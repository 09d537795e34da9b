// The reading and writing rules of the record engine, and decoding by kind name.

#include "json_test_support.h"
#include "model/comment/comment_bean.h"
#include "model/feed/feed_bean_data.h"
#include "model/feed/feed_pages.h"
#include "model/generated/json/base/json_convert_engine.h"
#include "model/generated/json/json_convert_content.h"
#include "model/topic/topic_classify.h"
#include "model/topic/topic_pages.h"
#include "model/topic_manager/topic_manager_bean.h"
#include "model/vote/vote_bean.h"

#include <QtTest>

using Json = nlohmann::ordered_json;

// A record with one field of every kind and state, so the rules are checked once for all records.
struct KindsProbe : JsonConvert {
    LUMO_JSON_RECORD(KindsProbe)
    std::optional<QString> text;
    std::optional<qint64> integer;
    std::optional<double> real;
    std::optional<bool> flag;
    std::optional<FeedBeanDataSource> record;
    std::optional<std::vector<FeedBeanDataSource>> records;
    std::optional<IntList> ints;
    std::optional<QStringList> texts;
    qint64 neverNull = 0;
    Required<qint64, "required"> required;
};
LUMO_JSON_HELPERS(KindsProbe, kindsProbe)
// clang-format off
LUMO_JSON_TABLE(KindsProbe, kindsProbe,
    jsonField("text", &KindsProbe::text),
    jsonField("integer", &KindsProbe::integer),
    jsonField("real", &KindsProbe::real),
    jsonField("flag", &KindsProbe::flag),
    jsonField("record", &KindsProbe::record),
    jsonField("records", &KindsProbe::records),
    jsonField("ints", &KindsProbe::ints),
    jsonField("texts", &KindsProbe::texts),
    jsonField("neverNull", &KindsProbe::neverNull),
    jsonField("required", &KindsProbe::required))
// clang-format on

using namespace JsonTestSupport;

class TestJsonConvert : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every field kind against every JSON value kind: what the field holds afterwards, shown as the
    // written value of that key, or "error".
    void readingRules_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("leftOut"); // the log line of a row left out of its list
        auto row = [](const char *key, const char *input, const char *expected, const char *leftOut = "") {
            QTest::addRow("%s <- %s", key, input) << key << input << expected << leftOut;
        };
        row("text", "\"abc\"", "\"abc\"");
        row("text", "12", "\"12\"");
        row("text", "-7", "\"-7\"");
        row("text", "1.0", "\"1.0\"");
        row("text", "5", "\"5\"");
        row("text", "0.5", "\"0.5\"");
        row("text", "1e21", "\"1e+21\"");
        row("text", "1e20", "\"100000000000000000000.0\"");
        row("text", "0.0000001", "\"1e-7\"");
        row("text", "18446744073709551615", "\"18446744073709551615\"");
        row("text", "false", "\"false\"");
        row("text", "true", "\"true\"");
        row("text", "[1,\"a\"]", "\"[1,\\\"a\\\"]\"");
        row("text", "{\"k\":1}", "\"{\\\"k\\\":1}\"");
        row("integer", "12", "12");
        row("integer", "\"12\"", "12");
        row("integer", "\" 12 \"", "12");
        row("integer", "\"\\t12\\n\"", "12");
        row("integer", "\"+12\"", "12");
        row("integer", "\"-12\"", "-12");
        row("integer", "\"0x1A\"", "26");
        row("integer", "\"-0x1A\"", "-26");
        row("integer", "\"1.5\"", "null");
        row("integer", "\"\"", "null");
        row("integer", "\"abc\"", "null");
        row("integer", "\"0x\"", "null");
        row("integer", "\"9223372036854775808\"", "null");
        row("integer", "3.9", "3");
        row("integer", "-3.9", "-3");
        row("integer", "1e300", "9223372036854775807");
        row("integer", "18446744073709551615", "9223372036854775807");
        row("integer", "true", "error");
        row("integer", "[1]", "error");
        row("integer", "{}", "error");
        row("real", "1.5", "1.5");
        row("real", "12", "12.0");
        row("real", "\" 2.5e3 \"", "2500.0");
        row("real", "\"+.5\"", "0.5");
        row("real", "\"-Infinity\"", "null"); // held as -inf; JSON has no infinity, so it is written as null
        row("real", "\"inf\"", "null");
        row("real", "\"0x10\"", "null");
        row("real", "\"abc\"", "null");
        row("real", "false", "error");
        row("real", "{}", "error");
        row("flag", "true", "true");
        row("flag", "false", "false");
        row("flag", "\"true\"", "error");
        row("flag", "1", "error");
        row("flag", "0", "error");
        row("record", "{\"id\":\"5\",\"name\":7}", "{\"id\":5,\"name\":\"7\",\"icon\":null}");
        row("record", "{}", "{\"id\":null,\"name\":null,\"icon\":null}");
        row("record", "[]", "error");
        row("record", "\"x\"", "error");
        row("records", "[]", "[]");
        row("records", "[{\"name\":\"a\"}]", "[{\"id\":null,\"name\":\"a\",\"icon\":null}]");
        row("records", "[{}, 1]", "[{\"id\":null,\"name\":null,\"icon\":null}]",
            "a record was left out of its list: type error: expected map, got number under \"records\"");
        row("records", "{}", "error");
        row("ints", "[1,\"2\",\" 0x10 \",\"abc\",2.7,null]", "[1,2,16,null,2,null]");
        row("ints", "[true]", "error");
        row("ints", "[[1]]", "error");
        row("ints", "\"1\"", "error");
        row("texts", "[1,\"a\",null,true,1.0]", "[\"1\",\"a\",\"null\",\"true\",\"1.0\"]");
        row("texts", "{}", "error");
        row("neverNull", "\"7\"", "7");
        row("neverNull", "7.9", "7");
        row("neverNull", "\"abc\"", "error");
        row("neverNull", "false", "error");
        row("required", "\"8\"", "8");
        row("required", "\"abc\"", "error");
    }

    void readingRules()
    {
        QFETCH(QString, key);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QFETCH(QString, leftOut);
        if (!leftOut.isEmpty()) {
            QTest::ignoreMessage(QtWarningMsg, qPrintable(leftOut));
        }
        KindsProbe probe;
        probe.required = 0;
        Json json = Json::object();
        json[key.toStdString()] = Json::parse(input.toStdString());
        try {
            probe.fromJson(json);
        } catch (const JsonConvertError &e) {
            QCOMPARE(QStringLiteral("error"), expected);
            QCOMPARE(e.kind(), JsonConvertError::TypeError);
            return;
        }
        QCOMPARE(QString::fromStdString(probe.toJson()[key.toStdString()].dump()), expected);
    }

    // The id that keys a shared record (an item, a topic, an item's topic line, a comment) is a
    // whole number from 0 to 2^63 - 1, read as any integer (a text of digits, a real without its
    // fraction). What gives no such number is refused, not clamped nor left absent, so two rows
    // never share one record nor open as item 0: a list leaves such a row out (with a log line)
    // and keeps the others, and a row keeps its place without a nested record refused so. Other
    // ids follow the integer rules (a source's id that is no number is absent).
    void sharedRecordIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<qint64>("read"); // -1: refused
        QTest::newRow("number") << "12" << qint64(12);
        QTest::newRow("digits as text") << "\"12\"" << qint64(12);
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("integral real") << "12.0" << qint64(12);
        QTest::newRow("fraction") << "12.7" << qint64(12);
        QTest::newRow("largest") << "9223372036854775807" << qint64(9223372036854775807);
        QTest::newRow("largest as text") << "\"9223372036854775807\"" << qint64(9223372036854775807);
        QTest::newRow("above range") << "9223372036854775808" << qint64(-1);
        QTest::newRow("2^64 - 1") << "18446744073709551615" << qint64(-1);
        QTest::newRow("above range as text") << "\"9223372036854775808\"" << qint64(-1);
        QTest::newRow("real above range") << "1e20" << qint64(-1);
        QTest::newRow("negative") << "-3" << qint64(-1);
        QTest::newRow("negative text") << "\"-3\"" << qint64(-1);
        QTest::newRow("negative real") << "-3.5" << qint64(-1);
        QTest::newRow("text") << "\"abc\"" << qint64(-1);
        QTest::newRow("digits and text") << "\"12abc\"" << qint64(-1);
        QTest::newRow("real as text") << "\"12.0\"" << qint64(-1);
        QTest::newRow("empty text") << "\"\"" << qint64(-1);
        QTest::newRow("boolean") << "true" << qint64(-1);
    }
    void sharedRecordIds()
    {
        QFETCH(QString, id);
        QFETCH(qint64, read);
        const std::string value = id.toStdString();
        const Json one = Json::parse(R"({"id":)" + value + R"(,"title":"b"})");
        const auto kind = errorKind([&] { JsonConvert::fromJsonAsT<FeedBeanData>(one); });
        QCOMPARE(kind.has_value(), read < 0);
        if (read >= 0) {
            QCOMPARE(JsonConvert::fromJsonAsT<FeedBeanData>(one).id, std::optional<qint64>(read));
        } else {
            QCOMPARE(*kind, JsonConvertError::InvalidId);
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(QStringLiteral(R"(a record was left out of its list: invalid id under "id")")));
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(QStringLiteral(R"(a record was left out of its record: invalid id under "id")")));
        }
        // The same in a page, as a row and as the topic line of another row: the row with the bad
        // id goes, the row with the bad topic stays without its topic line, the others stay.
        const QString pageText = QStringLiteral(R"({"data":[{"id":1},{"id":%1},{"id":2},)"
                                                R"({"id":3,"topic":{"id":%1,"title":"t"}}],"hasMore":true})")
                                     .arg(id);
        const auto result = JsonConvert::fromJsonAsT<TopicFeedsResult>(Json::parse(pageText.toStdString()));
        QList<qint64> ids;
        for (const FeedBeanData &feed : *result.data)
            ids << feed.idValue();
        QCOMPARE(ids, read < 0 ? QList<qint64>({ 1, 2, 3 }) : QList<qint64>({ 1, read, 2, 3 }));
        const FeedBeanData &last = result.data->back();
        QCOMPARE(last.topic.has_value(), read >= 0);
        if (read >= 0) {
            QCOMPARE(last.topic->id, std::optional<qint64>(read));
        }
        QCOMPARE(result.hasMore, std::optional<bool>(true));
        // A list asked for by kind leaves it out the same way.
        if (read < 0) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("left out of its list")));
        }
        const auto list
            = JsonConvert::fromJsonAsT<std::vector<FeedBeanData>>(Json::array({ one, parse(R"({"id":4})") }));
        QCOMPARE(int(list.size()), read < 0 ? 1 : 2);
        // A topic and a comment are keyed the same way.
        QCOMPARE(errorKind([&] { JsonConvert::fromJsonAsT<TopicBeanData>(one); }).has_value(), read < 0);
        const Json comment = Json::parse(R"({"comment_id":)" + value + R"(,"user":{"userId":1}})");
        QCOMPARE(errorKind([&] { JsonConvert::fromJsonAsT<CommentBean>(comment); }).has_value(), read < 0);
    }

    // Ids that key nothing shared, and integers that are no ids, keep the integer rules: a source
    // whose id is no number stays with the item, without an id; a detail whose topic line has a
    // refused id opens without the topic line.
    void otherIdsFollowTheIntegerRules()
    {
        const auto item = JsonConvert::fromJsonAsT<FeedBeanData>(parse(R"({"id":5,"collectedNum":"abc",
            "source":{"id":"x","name":"城市周刊"}})"));
        QCOMPARE(item.collectedNumNew, std::nullopt);
        QVERIFY(item.source);
        QCOMPARE(item.source->id, std::nullopt);
        QCOMPARE(item.source->nameText(), QStringLiteral("城市周刊"));
        QCOMPARE(JsonConvert::fromJsonAsT<FeedBeanDataSource>(parse(R"({"id":-4})")).id, std::optional<qint64>(-4));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("left out of its record")));
        const auto detail = JsonConvert::fromJsonAsT<FeedBeanData>(
            parse(R"({"id":6,"title":"详情","topic":{"id":"x","title":"咖啡"},"source":{"id":2.0}})"));
        QCOMPARE(detail.titleText(), QStringLiteral("详情"));
        QVERIFY(!detail.topic);
        QCOMPARE(detail.source->id, std::optional<qint64>(2));
    }

    void missingAndNullKeepTheOldValue()
    {
        KindsProbe probe;
        probe.fromJson(parse(R"({"text":"t","integer":1,"real":2.5,"flag":true,"record":{"id":1},
            "records":[{}],"ints":[1],"texts":["a"],"neverNull":3,"required":4})"));
        const std::string before = probe.toJson().dump();
        probe.fromJson(Json::object());
        QCOMPARE(probe.toJson().dump(), before);
        probe.fromJson(parse(R"({"text":null,"integer":null,"real":null,"flag":null,"record":null,
            "records":null,"ints":null,"texts":null,"neverNull":null,"required":null})"));
        QCOMPARE(probe.toJson().dump(), before);
    }

    void readingMergesAndReplacesNestedRecords()
    {
        KindsProbe probe;
        probe.required = 1;
        probe.fromJson(parse(R"({"text":"a","record":{"id":1,"name":"n"}})"));
        probe.fromJson(parse(R"({"integer":"9","record":{"icon":"i"}})"));
        QCOMPARE(probe.text, QStringLiteral("a")); // untouched by the second map
        QCOMPARE(probe.integer, 9);
        // The nested record is a new one, not the old one merged.
        QCOMPARE(probe.record->id, std::nullopt);
        QCOMPARE(probe.record->name, std::nullopt);
        QCOMPARE(probe.record->icon, QStringLiteral("i"));
    }

    void firstFailingKeyEndsTheReader()
    {
        KindsProbe probe;
        probe.required = 1;
        const auto kind = errorKind([&] { probe.fromJson(parse(R"({"ints":[1],"text":"t","flag":1,"integer":5})")); });
        QCOMPARE(kind, JsonConvertError::TypeError);
        // Table order: text and integer come before flag, ints after it.
        QCOMPARE(probe.text, QStringLiteral("t"));
        QCOMPARE(probe.integer, 5);
        QVERIFY(!probe.ints);
        QVERIFY(errorOf([&] { probe.fromJson(Json::array()); }).contains("map"));
    }

    void deeplyNestedRepliesFailInsteadOfExhaustingTheStack()
    {
        std::string deep;
        for (int i = 0; i < 5000; ++i)
            deep += R"({"feeds":[)";
        deep += "{}";
        for (int i = 0; i < 5000; ++i)
            deep += "]}";
        const Json json = Json::parse(deep);
        // The row past the depth bound is left out of its list like any unreadable row; the records
        // above it stay.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("left out of its list: .* nested at most")));
        const FeedBeanData top = JsonConvert::fromJsonAsT<FeedBeanData>(json);
        int depth = 1;
        for (const FeedBeanData *at = &top; at->feeds && !at->feeds->empty(); at = &at->feeds->front())
            ++depth;
        QCOMPARE(depth, JsonEngine::kMaxRecordDepth);
        // The guard unwinds with the error: a normal record still reads afterwards.
        QCOMPARE(JsonConvert::fromJsonAsT<FeedBeanData>(parse(R"({"feeds":[{"id":1}]})")).feeds->at(0).id, 1);
    }

    // A text longer than a screen can show is cut to its first kMaxTextLength UTF-16 units, never
    // inside a character; in a text field and in a list of texts alike.
    void longTextsAreCut_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QString>("expected");
        const qsizetype n = JsonEngine::kMaxTextLength;
        const QString han = QStringLiteral("长");
        QTest::newRow("at the limit") << QByteArray(n, 'a') << QString(n, QLatin1Char('a'));
        QTest::newRow("one over") << QByteArray(n + 1, 'a') << QString(n, QLatin1Char('a'));
        QTest::newRow("1 MB of three-byte characters") << han.repeated(350000).toUtf8() << han.repeated(n);
        QTest::newRow("a character across the byte bound")
            << (QLatin1Char('a') + han.repeated(n + 5)).toUtf8() << QLatin1Char('a') + han.repeated(n - 1);
        QTest::newRow("a surrogate pair across the cut")
            << (QString(n - 1, QLatin1Char('a')) + QStringLiteral("😀").repeated(10)).toUtf8()
            << QString(n - 1, QLatin1Char('a'));
    }
    void longTextsAreCut()
    {
        QFETCH(QByteArray, utf8);
        QFETCH(QString, expected);
        const Json value = Json(utf8.toStdString());
        QCOMPARE(JsonConvert::textForm(value), expected);
        KindsProbe probe;
        probe.fromJson(Json { { "text", value }, { "texts", Json::array({ value }) } });
        QCOMPARE(*probe.text, expected);
        QCOMPARE(probe.texts->value(0), expected);
    }

    // The bound never cuts an address (a cut one names another page or picture), nor what the
    // client reads back of its own stores (it writes it back so).
    void addressesAndStoredTextsAreWhole()
    {
        const std::string longText(JsonEngine::kMaxTextLength + 500, 'a');
        const std::string address = "https://a.cn/" + longText;
        const Json item { { "id", 1 }, { "title", longText }, { "url", address }, { "shareUrl", address },
            { "images", Json::array({ Json { { "url", address }, { "thumbnail", address } } }) } };
        const auto read = JsonConvert::fromJsonAsT<FeedBeanData>(item);
        QCOMPARE(read.titleText().size(), JsonEngine::kMaxTextLength);
        QCOMPARE(read.urlText(), QString::fromStdString(address));
        QCOMPARE(*read.shareUrlNew, QString::fromStdString(address));
        QCOMPARE(*read.images->at(0).url, QString::fromStdString(address));
        QCOMPARE(*read.images->at(0).thumbnail, QString::fromStdString(address));
        {
            const JsonEngine::WholeTexts whole;
            QCOMPARE(JsonConvert::fromJsonAsT<FeedBeanData>(item).titleText(), QString::fromStdString(longText));
        }
        QCOMPARE(JsonConvert::fromJsonAsT<FeedBeanData>(item).titleText().size(), JsonEngine::kMaxTextLength);
        for (const char *key : { "url", "jump_url", "icon", "source_icon", "avatar", "subscribedAvatars", "cover",
                 "thumbnail", "scheme", "imageTop" })
            QVERIFY2(JsonEngine::isAddressKey(key), key);
        for (const char *key : { "title", "text", "desc", "content", "nickname", "urlTitle" })
            QVERIFY2(!JsonEngine::isAddressKey(key), key);
        // Ids, cursors, tokens: texts the client sends back as it got them.
        for (const char *key : { "id", "vpId", "comment_id", "cid", "uid", "taskId", "cursor", "min_cursor",
                 "unreadCursor", "token", "access_token", "platform_list_id_mapping", "url" })
            QVERIFY2(JsonEngine::isWholeKey(key), key);
        for (const char *key : { "title", "description", "paid", "android", "valid", "identity", "text" })
            QVERIFY2(!JsonEngine::isWholeKey(key), key);
        const std::string longId(JsonEngine::kMaxTextLength + 500, '7');
        const auto vote = JsonConvert::fromJsonAsT<VoteBean>(Json { { "id", longId }, { "votedVpId", longId } });
        QCOMPARE(vote.id->size(), qsizetype(longId.size()));
        QCOMPARE(vote.votedVpId->size(), qsizetype(longId.size()));
    }

    // The texts a record sends back (an edit form's entries) are read whole, its other texts cut;
    // boundedText cuts them where they are shown, never inside a pair.
    void writtenBackTextsAreWhole()
    {
        const std::string longText(JsonEngine::kMaxTextLength + 500, 'a');
        const Json topic { { "id", 42 }, { "title", longText }, { "description", longText },
            { "audit_result", longText }, { "creator", Json { { "user_id", 1 }, { "username", longText } } } };
        const auto bean = JsonConvert::fromJsonAsT<TopicManagerBean>(topic);
        QCOMPARE(bean.title, QString::fromStdString(longText));
        QCOMPARE(bean.description, QString::fromStdString(longText));
        QCOMPARE(bean.auditResult->size(), JsonEngine::kMaxTextLength);
        QCOMPARE(bean.creator->username->size(), JsonEngine::kMaxTextLength);
        // The topic's screens get it bounded.
        const TopicBeanData shown = bean.toDetailTopicData();
        QCOMPARE(shown.titleText().size(), JsonEngine::kMaxTextLength);
        QCOMPARE(shown.descriptionText().size(), JsonEngine::kMaxTextLength);
        // The same keys of another record are cut.
        QCOMPARE(JsonConvert::fromJsonAsT<TopicBeanData>(topic).titleText().size(), JsonEngine::kMaxTextLength);

        const QString pair = QStringLiteral("😀");
        const QString straddling = QString(JsonEngine::kMaxTextLength - 1, QLatin1Char('b')) + pair;
        QCOMPARE(JsonEngine::boundedText(straddling).size(), JsonEngine::kMaxTextLength - 1);
        QCOMPARE(JsonEngine::boundedText(QStringLiteral("短")), QStringLiteral("短"));
    }

    // A list keeps its first kMaxListRows rows, a record's nested lists and a whole reply alike, and
    // says how many it dropped; a list at the bound is read whole, silently.
    void longListsKeepTheirFirstRows()
    {
        const std::size_t n = JsonEngine::kMaxListRows;
        Json rows = Json::array();
        Json ints = Json::array();
        Json texts = Json::array();
        for (std::size_t i = 0; i < n + 100; ++i) {
            rows.push_back(Json { { "id", i } });
            ints.push_back(i);
            texts.push_back(std::to_string(i));
        }
        for (const char *key : { "records", "ints", "texts" }) {
            QTest::ignoreMessage(QtWarningMsg,
                qPrintable(QStringLiteral("a list of %1 rows under \"%2\" is cut to its first %3: 100 rows dropped")
                               .arg(n + 100)
                               .arg(QLatin1String(key))
                               .arg(n)));
        }
        KindsProbe probe;
        probe.fromJson(Json { { "records", rows }, { "ints", ints }, { "texts", texts } });
        QCOMPARE(probe.records->size(), n);
        QCOMPARE(probe.records->back().id, qint64(n - 1));
        QCOMPARE(std::size_t(probe.ints->size()), n);
        QCOMPARE(std::size_t(probe.texts->size()), n);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("under \"data\" is cut to its first"));
        QCOMPARE(JsonConvert::fromJsonAsT<std::vector<FeedBeanDataSource>>(rows).size(), n);
        rows.erase(rows.begin() + std::ptrdiff_t(n), rows.end());
        QCOMPARE(JsonConvert::fromJsonAsT<std::vector<FeedBeanDataSource>>(rows).size(), n);
    }

    void writingEmitsEveryKeyInTableOrder()
    {
        KindsProbe probe;
        QCOMPARE(errorOf([&] { probe.toJson(); }), QStringLiteral("Field 'required' has not been initialized."));
        probe.required = 2;
        QCOMPARE(QString::fromStdString(probe.toJson().dump()),
            QStringLiteral(R"({"text":null,"integer":null,"real":null,"flag":null,"record":null,"records":null,)"
                           R"("ints":null,"texts":null,"neverNull":0,"required":2})"));
    }

    void numberTextForms_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 5.0 << "5.0";
        QTest::newRow("negative") << -3.25 << "-3.25";
        QTest::newRow("shortest") << 0.1 << "0.1";
        QTest::newRow("third") << 1.0 / 3 << "0.3333333333333333";
        QTest::newRow("1e21") << 1e21 << "1e+21";
        QTest::newRow("1.5e22") << 1.5e22 << "1.5e+22";
        QTest::newRow("1e-6") << 1e-6 << "0.000001";
        QTest::newRow("1.5e-7") << 1.5e-7 << "1.5e-7";
        QTest::newRow("123456.789") << 123456.789 << "123456.789";
    }

    void numberTextForms()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(JsonConvert::formatReal(value)), text);
        QCOMPARE(JsonConvert::parseReal(text.toStdString()), value);
    }

    void kindTableHas107RowsInOrder()
    {
        const auto kinds = JsonConvertContent::kinds();
        QCOMPARE(kinds.size(), std::size_t(107));
        QCOMPARE(QString::fromLatin1(kinds.front().name), QStringLiteral("UserInfo"));
        QCOMPARE(QString::fromLatin1(kinds[92].name), QStringLiteral("FeedBeanData"));
        QCOMPARE(QString::fromLatin1(kinds.back().name), QStringLiteral("AddContentCheckResult"));
        QSet<QString> names;
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            QCOMPARE(kinds[i].row, int(i + 1));
            names.insert(QString::fromLatin1(kinds[i].name));
        }
        QCOMPARE(names.size(), 107);
        QCOMPARE(JsonConvertContent::find("FeedBeanDataImage")->row, 21);
        QCOMPARE(JsonConvertContent::find("TopicBeanData")->row, 79);
    }

    void dispatchByWholeName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        const QString image = R"({"width":3,"height":null,"url":"u","thumbnail":null,"middle":null,"orig360":null})";
        const QString tag = R"({"id":"3","name":null,"cover":null,"width":3.0,"height":null})";
        QTest::newRow("image") << "FeedBeanDataImage" << image;
        QTest::newRow("tag") << "FeedTagData" << tag;
        QTest::newRow("prefix of a name") << "FeedBeanDataImag" << QString();
        QTest::newRow("longer name") << "FeedBeanDataImages" << QString();
        QTest::newRow("other case") << "feedBeanDataImage" << QString();
        QTest::newRow("text kind") << "String" << QString();
        QTest::newRow("no such kind") << "NoSuchBean" << QString();
    }

    void dispatchByWholeName()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        const auto record
            = JsonConvertContent::fromJsonSingle(name.toStdString(), parse(R"({"width":3,"url":"u","id":3})"));
        if (written.isEmpty()) {
            QVERIFY(!record);
            return;
        }
        QVERIFY(record);
        QCOMPARE(QString::fromLatin1(record->kind->name), name);
        QCOMPARE(QString::fromStdString(record->toJson().dump()), written);
    }

    void everyBuiltKindDecodesAMapAndRejectsOtherValues()
    {
        int built = 0;
        for (const auto &kind : JsonConvertContent::kinds()) {
            if (!kind.isBuilt())
                continue;
            ++built;
            const auto record = JsonConvertContent::fromJsonSingle(kind.name, Json::object());
            QVERIFY(record);
            QCOMPARE(record->kind, &kind);
            QCOMPARE(errorKind([&] { JsonConvertContent::fromJsonSingle(kind.name, Json("x")); }),
                JsonConvertError::TypeError);
        }
        QCOMPARE(built, 107);
    }

    void listDispatch()
    {
        const auto empty = JsonConvertContent::getListChildType("ClassifyTag", Json::array());
        QVERIFY(empty.isList);
        QCOMPARE(empty.as<std::vector<ClassifyTag>>()->size(), std::size_t(0));
        const auto two = JsonConvertContent::getListChildType("ClassifyTag", parse(R"([{"id":1},{"id":"2"}])"));
        QCOMPARE(QString::fromStdString(two.toJson().dump()),
            QStringLiteral(
                R"([{"id":1,"name":null,"level":null,"children":null},{"id":2,"name":null,"level":null,"children":null}])"));
        // An element that is no map costs itself, not the list.
        QTest::ignoreMessage(QtWarningMsg, "a record was left out of its list: type error: expected map, got number");
        const auto kept = JsonConvertContent::getListChildType("ClassifyTag", parse(R"([{"id":1},2])"));
        QCOMPARE(kept.as<std::vector<ClassifyTag>>()->size(), std::size_t(1));
        QCOMPARE(errorOf([] { JsonConvertContent::getListChildType("String", Json::array()); }),
            QStringLiteral("not found"));
        QCOMPARE(errorOf([] { JsonConvertContent::getListChildType("NoSuchBean", Json::array()); }),
            QStringLiteral("not found"));
    }

    void fromJsonAsTByRequestedType()
    {
        const Json map = parse(R"({"id":"5","title":"t"})");
        const Json list = parse(R"([{"id":1},{"id":2}])");

        QCOMPARE(JsonConvert::fromJsonAsT<FeedBeanData>(map).id, 5);
        QCOMPARE(JsonConvert::fromJsonAsT<std::optional<FeedBeanData>>(map)->title, QStringLiteral("t"));
        QCOMPARE(JsonConvert::fromJsonAsT<std::optional<FeedBeanData>>(Json()), std::nullopt);
        QCOMPARE(JsonConvert::fromJsonAsT<std::vector<ClassifyTag>>(list).at(1).id, 2);
        QCOMPARE(JsonConvert::fromJsonAsT<std::optional<std::vector<ClassifyTag>>>(Json()), std::nullopt);

        // A list never fits a single value.
        QCOMPARE(errorOf([&] { JsonConvert::fromJsonAsT<FeedBeanData>(list); }), QStringLiteral("not found"));
        QCOMPARE(errorOf([&] { JsonConvert::fromJsonAsT<QString>(list); }), QStringLiteral("not found"));
        QCOMPARE(errorOf([&] { JsonConvert::fromJsonAsT<qint64>(list); }), QStringLiteral("not found"));
        // No value, or the wrong kind of value, for a record type.
        QCOMPARE(errorKind([] { JsonConvert::fromJsonAsT<FeedBeanData>(Json()); }), JsonConvertError::TypeError);
        QCOMPARE(errorKind([] { JsonConvert::fromJsonAsT<FeedBeanData>(Json(3)); }), JsonConvertError::TypeError);
        QCOMPARE(
            errorKind([&] { JsonConvert::fromJsonAsT<std::vector<ClassifyTag>>(map); }), JsonConvertError::TypeError);

        // Plain values follow the field rules.
        QCOMPARE(JsonConvert::fromJsonAsT<QString>(Json(12)), QStringLiteral("12"));
        QCOMPARE(JsonConvert::fromJsonAsT<qint64>(Json(" 0x10 ")), 16);
        QCOMPARE(JsonConvert::fromJsonAsT<std::optional<qint64>>(Json("x")), std::nullopt);
        QCOMPARE(errorKind([] { JsonConvert::fromJsonAsT<qint64>(Json("x")); }), JsonConvertError::TypeError);
        QCOMPARE(errorKind([] { JsonConvert::fromJsonAsT<bool>(Json("true")); }), JsonConvertError::TypeError);
        QCOMPARE(JsonConvert::fromJsonAsT<double>(Json(2)), 2.0);

        // The untyped request: nothing for a single value, the first row's kind for a list.
        QVERIFY(!JsonConvert::fromJsonAsT<std::any>(map).has_value());
        QVERIFY(!JsonConvert::fromJsonAsT<std::any>(Json()).has_value());
        const auto users = JsonConvert::fromJsonAsT<std::any>(parse(R"([{"uid":"42"}])"));
        QCOMPARE(std::any_cast<std::vector<UserInfo>>(users).at(0).uid, 42);
    }
};

QTEST_GUILESS_MAIN(TestJsonConvert)
#include "tst_json_convert.moc"
