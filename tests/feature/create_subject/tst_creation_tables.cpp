/*
 * Checks the link pattern and the link sheet's confirm, lock and clipboard steps, the status line
 * and allowed actions of created topics, and when the rating prompt appears. The sheet is driven
 * through its state object and watched with signal spies, while card rules are fed topics parsed
 * from short JSON texts. The rating cases set platform, stored config and clock themselves, then
 * replay a list of steps and count prompts. Settings, clock and the rating manager are shared by
 * the whole process, so cleanup() and clearCache() keep one row from affecting the next.
 */
#include "common/config/config_manager.h"
#include "common/platform/host_platform.h"
#include "common/utils/sp_utils.h"
#include "common/utils/time_util.h"
#include "create_subject_test_helpers.h"
#include "feature/create_subject/add_content_link_state.h"
#include "feature/create_subject/create_list_view_model.h"
#include "feature/good_reputation/reputation_manager.h"
#include "model/generated/json/base/json_convert_engine.h"
#include "test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

// The rules of topic creation that come as tables: the link pattern and the link sheet, the
// status line of created topics, and the rating prompt over 30 days.
class TestCreationTables : public QObject
{
    Q_OBJECT

    CreationRecorder m_recorder;

    // Builds a topic from only the fields a row names, so a case can also cover a field that is
    // absent. Malformed JSON throws out of parse().
    static CreateTopic topic(const char *json)
    {
        return JsonConvert::fromJsonAsT<CreateTopic>(nlohmann::ordered_json::parse(json));
    }

private Q_SLOTS:
    // Runs once before all cases and waits for the settings store, which the rating cases write
    // to. If it fails, QtTest skips the other cases.
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }
    void init()
    {
        m_recorder = {};
        m_recorder.install();
    }
    // Runs after each row, also when a check in it failed, so a platform or clock set by a rating
    // row does not reach the next one.
    void cleanup()
    {
        m_recorder.uninstall();
        HostPlatform::resetForTest();
        TimeUtil::resetForTest();
        ConfigManager::resetForTest();
    }

    void linkPattern_data()
    {
        // The rows stream plain literals; for a QString column QtTest converts them from UTF-8,
        // which the Chinese rows rely on.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("link");
        // Only a lower-case scheme counts as a link. An empty result means that no link was found.
        QTest::newRow("upper-case scheme") << "HTTPS://weibo.example/u/1"
                                           << "";
        QTest::newRow("no scheme") << "weibo.example/u/1"
                                   << "";
        // The query is part of the link, but the fragment is not: everything from # on is left
        // out.
        QTest::newRow("cut at #") << "https://a.example/p?id=3#top"
                                  << "https://a.example/p?id=3";
        QTest::newRow("cut at Chinese") << "看看https://a.example/x复制打开"
                                        << "https://a.example/x";
        QTest::newRow("cut at full-width mark") << "https://a.example/x，好看"
                                                << "https://a.example/x";
        QTest::newRow("cut at space") << "http://a.example/a b"
                                      << "http://a.example/a";
        // The link ends before the brace and what comes in front of it is still returned, so a cut
        // link is not treated as an error.
        QTest::newRow("cut at brace") << "https://a.example/{id}"
                                      << "https://a.example/";
        QTest::newRow("percent escapes kept") << "https://a.example/%E4%BD%A0"
                                              << "https://a.example/%E4%BD%A0";
        QTest::newRow("first of two") << "http://one.example https://two.example"
                                      << "http://one.example";
    }
    void linkPattern()
    {
        QFETCH(QString, text);
        QFETCH(QString, link);
        QCOMPARE(AddContentLinkDialogState::checkHttpRegExp(text), link);
    }

    // Confirming: words around a link leave the link alone in the field and submit it; a text
    // without one is refused; without the link rule any text goes unchanged.
    void confirm_data()
    {
        QTest::addColumn<bool>("isUrl");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("submitted"); // empty: refused
        QTest::newRow("link in words") << true << "快看 https://v.example/u/9 复制打开"
                                       << "https://v.example/u/9";
        QTest::newRow("upper-case scheme") << true << "HTTPS://v.example/u/9"
                                           << "";
        QTest::newRow("empty") << true << ""
                               << "";
        QTest::newRow("any text without the rule") << false << "城市骑行官方"
                                                   << "城市骑行官方";
    }
    void confirm()
    {
        QFETCH(bool, isUrl);
        QFETCH(QString, text);
        QFETCH(QString, submitted);
        AddContentLinkDialogState state;
        // Set by name through the property system, and before done(), which applies the link rule
        // only while this is true.
        state.setProperty("isUrl", isUrl);
        state.setText(text);
        // The spy has to exist before done() runs, or it would miss the signal.
        QSignalSpy asked(&state, &AddContentLinkDialogState::submitRequested);
        state.done();
        // A refusal emits nothing, shows the error, leaves the sheet usable and records one failed
        // click. The early return keeps the checks for accepted text from running.
        if (submitted.isEmpty()) {
            QCOMPARE(asked.size(), 0);
            QCOMPARE(state.errorText(), QStringLiteral("链接格式有误，请修正~"));
            QVERIFY(state.isIdle());
            QCOMPARE(m_recorder.count(TrackClick::topicSourceDefine), 1);
            QCOMPARE(m_recorder.clicks[0].second.status, std::optional(TrackStatus::failed));
            return;
        }
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0][0].toString(), submitted);
        QCOMPARE(state.text(), submitted);
    }

    // While the caller works the sheet is locked: a second confirm and "取消" do nothing, however
    // long it takes; its error is shown and the sheet opens again.
    void lockedUntilAnswered()
    {
        AddContentLinkDialogState state;
        state.setText(QStringLiteral("https://v.example/u/9"));
        QSignalSpy asked(&state, &AddContentLinkDialogState::submitRequested);
        state.done();
        // The sheet is busy from the moment it has asked; only finish() ends that state, so a
        // caller that never answers leaves it locked.
        QVERIFY(!state.isIdle());
        // Gives the event loop 100 ms, so an unlock driven by a timer would show up in the checks
        // that follow.
        TestSupport::spin(100);
        state.done();
        QCOMPARE(asked.size(), 1);
        QVERIFY(!state.cancel());
        // An answer with an error text keeps the link in the field, so the user can correct it
        // instead of typing it again.
        state.finish(QStringLiteral("已添加过相同的链接,请重新添加~"));
        QVERIFY(state.isIdle());
        QVERIFY(state.showState());
        QCOMPARE(state.text(), QStringLiteral("https://v.example/u/9"));
        QVERIFY(state.cancel());
        // Confirming works again after the error, hence the second signal, and the old error is no
        // longer shown.
        state.done();
        QCOMPARE(asked.size(), 2);
        QVERIFY(!state.showState());
    }

    // The clipboard's link is offered for a while; taking it fills the field and empties the
    // clipboard; plain text is offered whole only without the link rule.
    void clipboardSuggestion()
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("【骑行】 https://v.example/ride 复制打开"));
        AddContentLinkDialogState state;
        // Shortened to 50 ms so that the wait for the suggestion to lapse stays brief.
        state.setRecommendInterval(50);
        state.getClipBoard();
        QCOMPARE(state.recommendText(), QStringLiteral("https://v.example/ride"));
        QTRY_VERIFY(state.recommendText().isEmpty());
        // The first suggestion lapsed without touching the clipboard, so the same link can be
        // offered again. It is taken straight away, with no event loop in between that could let
        // it lapse.
        state.getClipBoard();
        state.clickRecommend();
        QCOMPARE(state.text(), QStringLiteral("https://v.example/ride"));
        QVERIFY(state.enableState());
        QVERIFY(clipboard->text().isEmpty());

        clipboard->setText(QStringLiteral("城市骑行官方"));
        state.getClipBoard();
        QVERIFY(state.recommendText().isEmpty());
        // With the rule switched off the same clipboard text, refused just above, is offered
        // whole.
        state.setProperty("isUrl", false);
        state.getClipBoard();
        QCOMPARE(state.recommendText(), QStringLiteral("城市骑行官方"));
        // The clipboard belongs to the whole system, so the test text is not left behind in it.
        clipboard->clear();
    }

    void statusLabel_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<bool>("canModify");
        QTest::addColumn<bool>("canOffline");
        QTest::newRow("offline") << R"({"status":1,"audit_state":0})"
                                 << "主题已下线" << true << false << false;
        QTest::newRow("new, in review") << R"({"status":2,"audit_state":0})"
                                        << "审核中" << true << false << false;
        // The label is a fixed text; the reason in audit_result does not appear in it. A failed
        // review can be modified but not taken offline.
        QTest::newRow("new, review failed") << R"({"status":2,"audit_state":2,"audit_result":"名称过长"})"
                                            << "审核失败请修改" << true << true << false;
        QTest::newRow("new, other audit") << R"({"status":2,"audit_state":1,"new_feed_num":4})"
                                          << "·4条内容更新" << false << true << false;
        // A pending review comes before a failed fetch: health_status is 1 here too, yet the label
        // speaks of the review and both actions are off.
        QTest::newRow("online, change in review") << R"({"status":0,"audit_state":0,"health_status":1})"
                                                  << "修改审核中" << true << false << false;
        QTest::newRow("fetch failed, no text") << R"({"status":0,"audit_state":1,"health_status":1})"
                                               << "内容获取失败" << true << true << true;
        // A text in health_desc replaces the general "内容获取失败".
        QTest::newRow("fetch failed, own text") << R"({"status":0,"health_status":1,"health_desc":"微博失效"})"
                                                << "微博失效" << true << true << true;
        QTest::newRow("updates") << R"({"status":0,"audit_state":1,"new_feed_num":3})"
                                 << "·3条内容更新" << false << true << true;
        // A count of 0 gives an empty label, not "·0条内容更新".
        QTest::newRow("nothing new") << R"({"status":0,"audit_state":1,"new_feed_num":0})"
                                     << "" << false << true << true;
        // A missing status is not read as 0: the row above with status 0 and audit_state 0 gets a
        // label, this one gets neither a label nor an action.
        QTest::newRow("no status") << R"({"audit_state":0})"
                                   << "" << false << false << false;
    }
    void statusLabel()
    {
        QFETCH(QString, json);
        QFETCH(QString, label);
        QFETCH(bool, alert);
        QFETCH(bool, canModify);
        QFETCH(bool, canOffline);
        // The byte array made by toUtf8() lives until the end of this statement, so the pointer
        // stays valid while topic() parses it.
        const CreateTopic t = topic(json.toUtf8().constData());
        QCOMPARE(CreateSubjectCardRules::statusLabel(t), label);
        QCOMPARE(CreateSubjectCardRules::statusIsAlert(t), alert);
        QCOMPARE(CreateSubjectCardRules::canModify(t), canModify);
        QCOMPARE(CreateSubjectCardRules::canOffline(t), canOffline);
    }

    void cardTitleAndNote()
    {
        const CreateTopic t
            = topic(R"({"title":"一二三四五六七八九十一二三四五六七八九十","status":2,"audit_result":"请修改"})");
        // The title has 20 characters and the first 15 are shown: the ten numerals once, then 一 to
        // 五.
        QCOMPARE(CreateSubjectCardRules::shownTitle(t), QStringLiteral("一二三四五六七八九十一二三四五"));
        // The note needs both status 2 and a text that is not empty; the two checks below take
        // away one condition each.
        QVERIFY(CreateSubjectCardRules::showsNote(t));
        QVERIFY(!CreateSubjectCardRules::showsNote(topic(R"({"status":0,"audit_result":"请修改"})")));
        QVERIFY(!CreateSubjectCardRules::showsNote(topic(R"({"status":2,"audit_result":""})")));
    }

    // The rating prompt: a trigger on the day given (0 is when the test starts), after the state
    // the row sets up, shows the prompt or not.
    void rating_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<QString>("config");
        QTest::addColumn<QStringList>("steps"); // "s:<id>" topic, "r:<id>" feed, "share", "later", "rate", "day:<n>"
        QTest::addColumn<int>("prompts");
        const QString on = QStringLiteral(R"({"appstore_rating":true})");
        QTest::newRow("macOS counts nothing")
            << int(HostPlatform::MacOS) << on << QStringList { "s:1", "s:2", "s:3" } << 0;
        QTest::newRow("no rating setting")
            << int(HostPlatform::IOS) << QStringLiteral("{}") << QStringList { "s:1", "s:2", "s:3", "share" } << 0;
        // Three different ids are needed. The second 7 adds nothing, so 7 and 9 make two and 12 is
        // the third, which prompts.
        QTest::newRow("7, 7, 9 then 12") << int(HostPlatform::IOS) << on << QStringList { "s:7", "s:7", "s:9", "s:12" }
                                         << 1;
        // Topics and feeds are counted in separate lists: two topics stay below three, and only
        // the third feed prompts. One common count would have prompted at r:1 already.
        QTest::newRow("feeds apart from topics")
            << int(HostPlatform::IOS) << on << QStringList { "s:1", "s:2", "r:1", "r:2", "r:3" } << 1;
        // Once three feeds are counted, a repeated id prompts again: the first r:3 gives one
        // prompt and the second another.
        QTest::newRow("every further trigger")
            << int(HostPlatform::IOS) << on << QStringList { "r:1", "r:2", "r:3", "r:3" } << 2;
        QTest::newRow("share at once") << int(HostPlatform::IOS) << on << QStringList { "share" } << 1;
        QTest::newRow("later: silent on day 29")
            << int(HostPlatform::IOS) << on << QStringList { "later", "day:29", "s:1", "s:2", "s:3", "share" } << 0;
        // The two topics counted before "later" are kept, so after the pause s:3 alone completes
        // the three.
        QTest::newRow("later: back on day 31")
            << int(HostPlatform::IOS) << on << QStringList { "s:1", "s:2", "later", "day:31", "s:3" } << 1;
        QTest::newRow("rated: never again")
            << int(HostPlatform::IOS) << on << QStringList { "rate", "day:400", "share", "s:1", "s:2", "s:3" } << 0;
    }
    void rating()
    {
        QFETCH(int, platform);
        QFETCH(QString, config);
        QFETCH(QStringList, steps);
        QFETCH(int, prompts);
        qint64 now = 1'765'000'000'000LL;
        // The clock holds a reference to the local variable, so moving "now" moves the time seen
        // by the manager. It must not be called once this function has returned; cleanup() resets
        // TimeUtil right after.
        TimeUtil::setDeviceClockForTest([&now] { return now; });
        HostPlatform::setCurrentForTest(HostPlatform::Kind(platform));
        SpUtils::setString(QString::fromLatin1(ConfigManager::kConfigKey), config);
        ConfigManager::resetForTest();
        ReputationManager &manager = ReputationManager::instance();
        // The manager is a single shared object, so topics, feeds and choices left from an earlier
        // row are cleared before the steps begin.
        manager.clearCache();
        int shown = 0;
        ReputationManager::showDialogue = [&shown](DialogueEvaluateContent) { ++shown; };
        const qint64 start = now;
        for (const QString &step : steps) {
            if (step.startsWith(QLatin1String("s:"))) {
                manager.requtationChoose(DialogueEvaluateContent::subjectDetailBtn, step.mid(2));
            } else if (step.startsWith(QLatin1String("r:"))) {
                manager.requtationChoose(DialogueEvaluateContent::readThree, step.mid(2));
            } else if (step == QLatin1String("share")) {
                manager.requtationChoose(DialogueEvaluateContent::shareBack);
            } else if (step == QLatin1String("later")) {
                actOnReputationChoice(nullptr, 2);
            } else if (step == QLatin1String("rate")) {
                manager.didReputation();
            } else if (step.startsWith(QLatin1String("day:"))) {
                // Days count from the fixed start, not from the previous step. Day 29 is 29 x
                // 86,400,000 = 2,505,600,000 ms, more than a 32-bit int can hold, hence the 64-bit
                // arithmetic.
                now = start + step.mid(4).toLongLong() * 86'400'000LL;
            }
        }
        // Replaced before the comparison, because a failing QCOMPARE returns at once and would
        // leave a callback that refers to the dead local "shown".
        ReputationManager::showDialogue = [](DialogueEvaluateContent) {};
        QCOMPARE(shown, prompts);
        // Off iOS it is not enough that no prompt appears: the topics must not have been stored
        // either. A missing list and an empty one both pass.
        if (platform != int(HostPlatform::IOS)) {
            QVERIFY(SpUtils::getStringList(QString::fromLatin1(ReputationManager::kSubjectKey))
                        .value_or(QStringList())
                        .isEmpty());
        }
        manager.clearCache();
    }

    // The state outlives the process: a new start reads what was counted and chosen.
    void ratingStateSurvivesRestart()
    {
        HostPlatform::setCurrentForTest(HostPlatform::IOS);
        SpUtils::setString(
            QString::fromLatin1(ConfigManager::kConfigKey), QStringLiteral(R"({"appstore_rating":true})"));
        ConfigManager::resetForTest();
        ReputationManager &manager = ReputationManager::instance();
        manager.clearCache();
        ReputationManager::showDialogue = [](DialogueEvaluateContent) {};
        manager.requtationChoose(DialogueEvaluateContent::discoverBtn, qint64(7));
        manager.requtationChoose(DialogueEvaluateContent::readThree, qint64(70));
        manager.cancelReputation();
        // Stands in for a restart: the lists and the timestamp checked next have to come from what
        // was stored. Ids given as numbers come back as strings.
        manager.reloadForTest();
        QCOMPARE(manager.subjectList(), QStringList { "7" });
        QCOMPARE(manager.readList(), QStringList { "70" });
        QVERIFY(manager.cancelTimestamp > 0);
        manager.clearCache();
        // Reloading after clearCache() shows that the stored state was cleared as well, not just
        // the copy in memory.
        manager.reloadForTest();
        QVERIFY(manager.subjectList().isEmpty());
        QCOMPARE(manager.cancelTimestamp, 0);
        // The cleared timestamp is stored as 0 rather than removed, so reading it gives a value
        // and not an empty optional.
        QCOMPARE(SpUtils::getInt(QStringLiteral("zolTimestamp")), std::optional<qint64>(0));
    }
};

// The clipboard case needs a QGuiApplication, which qExec does not create, so the caller has to
// have one before calling this.
int runCreationTableTests(int argc, char **argv)
{
    TestCreationTables tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_creation_tables.moc"
