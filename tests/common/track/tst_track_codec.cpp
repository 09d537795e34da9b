/*
 * Checks the three forms TrackCodec gives a Log: protobuf bytes, JSON keyed by field number, and a
 * readable dump. JSON is parsed back into a Log and compared through its bytes, so a field lost or
 * changed on the way shows up. The later tests cover the varint helper and the step from the
 * program's own enums to the schema enums, which goes by number. The tests share no state and can
 * run in any order.
 */
#include "common/track/track_codec.h"
#include "common/track/track_enums.h"

#include <QtTest>

using namespace rawlog;

class TestTrackCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // 0a is field 1 with a length, and 07 counts the rest: 52 (field 10 with a length), 05, and
    // the five characters of the version.
    void versionOnlyLogBytes()
    {
        Log log;
        log.mutable_publicmeta()->set_version("2.8.0");
        // The literal is split after \x05 because a hex escape takes all hex digits that follow,
        // so the 2 of the version would become part of it.
        QCOMPARE(TrackCodec::writeToBuffer(log),
            QByteArray("\x0a\x07\x52\x05"
                       "2.8.0"));
    }

    // Keys are field numbers and not names, and an enum is written as its number: clickPosition is
    // field 1 of message 5, and C_SUBSCRIBE is 2.
    void fieldNumberJsonExample()
    {
        Log log;
        log.mutable_publicmeta()->set_version("2.8.0");
        log.mutable_clickmeta()->set_clickposition(C_SUBSCRIBE);
        const QString json = TrackCodec::writeToJson(log);
        QCOMPARE(json, QStringLiteral(R"({"1":{"10":"2.8.0"},"5":{"1":2}})"));
        const Log back = TrackCodec::logFromJson(json);
        QCOMPARE(TrackCodec::writeToBuffer(back), TrackCodec::writeToBuffer(log));
    }

    // Reading {} must not create an empty sub-message. One that is present but empty would already
    // take two bytes, a tag and a zero length.
    void emptyLogRoundTrip()
    {
        Log log;
        QCOMPARE(TrackCodec::writeToJson(log), QStringLiteral("{}"));
        const Log back = TrackCodec::logFromJson(QStringLiteral("{}"));
        QCOMPARE(back.ByteSizeLong(), size_t(0));
        QVERIFY(!back.has_publicmeta());
    }

    // Times above 2^53 would lose digits as JSON numbers; they travel as strings.
    void int64AboveDoublePrecision()
    {
        // 2^53 + 1 is the first whole number a double cannot hold; it would come back as
        // 9007199254740992.
        const qint64 big = (qint64(1) << 53) + 1;
        Log log;
        log.mutable_publicmeta()->set_createtime(big);
        log.mutable_publicmeta()->set_submittime(std::numeric_limits<qint64>::max());
        const QString json = TrackCodec::writeToJson(log);
        QCOMPARE(json, QStringLiteral(R"({"1":{"8":"9007199254740993","9":"9223372036854775807"}})"));
        const Log back = TrackCodec::logFromJson(json);
        QCOMPARE(qint64(back.publicmeta().createtime()), big);
        QCOMPARE(qint64(back.publicmeta().submittime()), std::numeric_limits<qint64>::max());
        // The wire form carries all 64 bits too: field 8 (tag 40) and field 9 (tag 48) as varints.
        QCOMPARE(TrackCodec::writeToBuffer(log),
            QByteArray::fromHex("0a13"
                                "40"
                                "8180808080808010"
                                "48"
                                "ffffffffffffffff7f"));
    }

    // Every kind of value, nested and repeated, written and read back unchanged; non-ASCII as UTF-8.
    void allKindsRoundTrip()
    {
        Log log;
        auto *b = log.mutable_basicmeta();
        // A false that was set explicitly is still written, as "9":false. Leaving it out would
        // make it look like a field never set.
        b->set_isvpn(false);
        b->set_currentsdstorage(-5);
        b->add_applist("a");
        b->add_applist("\"b\"");
        b->set_nettype(N_WIFI);
        // Set last but first in the JSON, as field 6: the output follows field numbers and not the
        // order of the calls.
        b->set_screenwidth("1400.0");
        log.mutable_pageviewmeta()->set_content("话题");
        const QString json = TrackCodec::writeToJson(log);
        QCOMPARE(json,
            QString::fromUtf8("{\"2\":{\"6\":\"1400.0\",\"9\":false,\"15\":-5,\"17\":[\"a\",\"\\\"b\\\"\"],\"19\":2},"
                              "\"3\":{\"2\":\"话题\"}}"));
        QCOMPARE(TrackCodec::writeToBuffer(TrackCodec::logFromJson(json)), TrackCodec::writeToBuffer(log));
    }

    // Each row must throw and not yield a half-filled Log. Quoted digits are accepted for int64
    // but not for an enum, so "2" fails in field 5.1; 67 is one past the click position 66 that
    // schemaValueOf() finds; and "12x" fails although it begins with digits.
    void malformedJsonFails_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("not json") << "{\"1\":";
        QTest::newRow("not an object") << "[1]";
        QTest::newRow("string as number") << R"({"5":{"1":"2"}})";
        QTest::newRow("enum out of range") << R"({"5":{"1":67}})";
        QTest::newRow("int64 not digits") << R"({"1":{"8":"12x"}})";
        QTest::newRow("message as string") << R"({"1":"x"})";
    }
    void malformedJsonFails()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(TrackCodecError, TrackCodec::logFromJson(text));
    }

    // The dump uses field and enum names, leaves text unquoted and gives a repeated field one line
    // per element. basicMeta is filled after clickMeta here but printed before it.
    void textDump()
    {
        Log log;
        auto *p = log.mutable_publicmeta();
        p->set_event(E_CLICK);
        p->set_createtime(1700000000123);
        p->set_version("2.8.0");
        auto *c = log.mutable_clickmeta();
        c->set_clickposition(C_SUBSCRIBE);
        c->set_eventpage(P_SUBSCRIBE);
        log.mutable_basicmeta()->set_isroot(true);
        log.mutable_basicmeta()->add_applist("x");
        log.mutable_basicmeta()->add_applist("y");
        QCOMPARE(TrackCodec::toDebugString(log),
            QStringLiteral("publicMeta: {\n"
                           "  event: E_CLICK\n"
                           "  createTime: 1700000000123\n"
                           "  version: 2.8.0\n"
                           "}\n"
                           "basicMeta: {\n"
                           "  isRoot: true\n"
                           "  appList: x\n"
                           "  appList: y\n"
                           "}\n"
                           "clickMeta: {\n"
                           "  clickPosition: C_SUBSCRIBE\n"
                           "  eventPage: P_SUBSCRIBE\n"
                           "}\n"));
    }

    // Seven bits go into each byte, lowest group first, with the high bit set while more follow.
    // 200 is 72 + 128, so c8 (72 with the high bit) and then 01. 127 is the last value to fit one
    // byte, and the full 32 bits need five.
    void varints_data()
    {
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("0") << 0u << QByteArray::fromHex("00");
        QTest::newRow("30") << 30u << QByteArray::fromHex("1e");
        QTest::newRow("127") << 127u << QByteArray::fromHex("7f");
        QTest::newRow("128") << 128u << QByteArray::fromHex("8001");
        QTest::newRow("200") << 200u << QByteArray::fromHex("c801");
        QTest::newRow("max") << 0xFFFFFFFFu << QByteArray::fromHex("ffffffff0f");
    }
    void varints()
    {
        QFETCH(quint32, value);
        QFETCH(QByteArray, bytes);
        QCOMPARE(TrackCodec::varint(value), bytes);
    }

    // Page 54 and click position 66 exist and the next numbers do not. An unknown or negative
    // number gives an empty result, so callers have to test it before dereferencing.
    void schemaValueOf()
    {
        QVERIFY(!valueOf<PageEnum>(55));
        QCOMPARE(valueName(*valueOf<PageEnum>(54)), QStringLiteral("P_SELECT_LOGIN"));
        QVERIFY(!valueOf<ClickPosition>(67));
        QCOMPARE(valueName(*valueOf<ClickPosition>(66)), QStringLiteral("C_SELECT"));
        QVERIFY(!valueOf<PageEnum>(-1));
    }

    void programEnumsSendTheirNumbers()
    {
        QCOMPARE(toSchema<PageEnum>(TrackPage::selectLogin), P_SELECT_LOGIN);
        QCOMPARE(toSchema<ClickPosition>(TrackClick::select), C_SELECT);
        QCOMPARE(toSchema<ClickPosition>(TrackClick::delete_), C_DELETE);
        // Two separate program enums map to the same schema enum, each through its number.
        QCOMPARE(toSchema<Status>(TrackStatus::failed), ST_FAIL);
        QCOMPARE(toSchema<Status>(TrackLoginStatus::failed), ST_FAIL);
        QCOMPARE(toSchema<LaunchType>(TrackLaunch::sWITCH), L_SWITCH);
        QCOMPARE(toSchema<ViewElement>(TrackView::chatRoom), V_CHAT_ROOM);
        QCOMPARE(toSchema<ShareChannel>(TrackParShareChannel::download), SHC_DOWNLOAD);
        QCOMPARE(toSchema<Event>(TrackEvent::appQuit), E_APP_QUIT);
        // The index is the member's number and not its place in the list: TrackPage has 48
        // members, whose places would end at 47.
        QCOMPARE(TrackEnums::index(TrackPage::event), 48);
        QCOMPARE(TrackEnums::toText(TrackPage::selectLogin), QStringLiteral("TrackPage.selectLogin"));
        // The trailing underscore, needed because delete is a C++ keyword, does not appear in the
        // text.
        QCOMPARE(TrackEnums::toText(TrackClick::delete_), QStringLiteral("TrackClick.delete"));
        QCOMPARE(TrackEnums::toText(TrackLaunch::sWITCH), QStringLiteral("TrackLaunch.sWITCH"));
        // A number the schema lacks is refused, not sent as something else.
        QVERIFY_THROWS_EXCEPTION(TrackCodecError, toSchema<QuitType>(TrackPage::me));
    }

    // Every used program member lands on a schema value of the same number.
    void everyMemberHasASchemaValue()
    {
        // A failing QVERIFY2 returns from the lambda and not from the test, so a missing number
        // ends the loop for that enum, is reported with the member's name, and the other enums are
        // still checked.
        auto check = [](QMetaEnum meta, const google::protobuf::EnumDescriptor *schema) {
            for (int i = 0; i < meta.keyCount(); ++i) {
                QVERIFY2(schema->FindValueByNumber(meta.value(i)), meta.key(i));
            }
        };
        check(QMetaEnum::fromType<TrackPage>(), PageEnum_descriptor());
        check(QMetaEnum::fromType<TrackClick>(), ClickPosition_descriptor());
        check(QMetaEnum::fromType<TrackView>(), ViewElement_descriptor());
        check(QMetaEnum::fromType<TrackParShareChannel>(), ShareChannel_descriptor());
        // The loop would also pass over a list that had lost members, so the counts are fixed here
        // and have to change along with the enums.
        QCOMPARE(QMetaEnum::fromType<TrackPage>().keyCount(), 48);
        QCOMPARE(QMetaEnum::fromType<TrackClick>().keyCount(), 57);
    }
};

// The codec needs no window system, so a core application is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestTrackCodec)
#include "tst_track_codec.moc"
