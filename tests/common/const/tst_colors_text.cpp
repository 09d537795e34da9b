/*
 * Tests the theme colours, hex colour parsing, the theme mark on web addresses, screen scaling,
 * text measuring and two string checks. Most tests are table-driven: a _data function lists inputs
 * with expected results, and the function of the same name runs once per row. Theme and platform
 * are state of the whole process, so a test sets what it needs and cleanup() goes back to the
 * light theme and the default platform.
 */
#include "common/const/const_strings.h"
#include "common/platform/host_platform.h"
#include "common/theme/app_screen_media.h"
#include "common/theme/colors.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/string_util.h"
#include "state_tests.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QtTest>

class TestColorsText : public QObject
{
    Q_OBJECT

    static void useTheme(bool dark)
    {
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light, true);
        drain();
    }

private Q_SLOTS:
    // backgroundFollowsTheme() reads the light background without choosing a theme first, so it
    // relies on this going back to light after the dark rows before it.
    void cleanup()
    {
        HostPlatform::resetForTest();
        useTheme(false);
    }

    void colorsTheme_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<uint>("light");
        QTest::addColumn<uint>("given"); // 0: no dark colour given
        QTest::addColumn<uint>("expected");
        // Pairs of a light colour and its dark counterpart. Several light colours share a dark
        // one, 0xFF646B72 and 0xFFA8B2BD both giving 0xFF919399, so the mapping cannot be turned
        // round.
        const QList<QPair<uint, uint>> map = { { 0xFF242A32, 0xFFC2C5CD }, { 0xFF646B72, 0xFF919399 },
            { 0xFFA8B2BD, 0xFF919399 }, { 0xFFF2F6F9, 0xFF57575D }, { 0xFFF2F3F4, 0xFF57575D },
            { 0xFFFFFFFF, 0xFF212126 }, { 0xFFF8F7FA, 0xFF0B0B0D } };
        for (const auto &[l, d] : map) {
            QTest::addRow("dark map %08X", l) << true << l << 0u << d;
        }
        QTest::newRow("dark, explicit pair wins over the map") << true << 0xFF242A32u << 0xFF010203u << 0xFF010203u;
        // A colour that the map does not know, with no dark colour given, comes back unchanged
        // even in the dark theme.
        QTest::newRow("dark, outside the map") << true << 0xFF8E65FFu << 0u << 0xFF8E65FFu;
        // 0x80242A32 differs from the mapped 0xFF242A32 only in its alpha, and that is enough to
        // miss the map.
        QTest::newRow("dark, map needs the exact alpha") << true << 0x80242A32u << 0u << 0x80242A32u;
        QTest::newRow("light ignores the dark colour") << false << 0xFF242A32u << 0xFF010203u << 0xFF242A32u;
        QTest::newRow("light ignores the map") << false << 0xFFFFFFFFu << 0u << 0xFFFFFFFFu;
    }

    void colorsTheme()
    {
        QFETCH(bool, dark);
        QFETCH(uint, light);
        QFETCH(uint, given);
        QFETCH(uint, expected);
        useTheme(dark);
        std::optional<QColor> darkColor;
        // As 0 means "none" in this table, a fully transparent black cannot be tested as an
        // explicit dark colour.
        if (given) {
            darkColor = QColor::fromRgba(given);
        }
        QCOMPARE(ColorsTheme(QColor::fromRgba(light), darkColor).rgba(), expected);
        // Both spellings must give the same colour. The leading :: is needed because this test
        // function has the free function's name and would hide it.
        QCOMPARE(::colorsTheme(QColor::fromRgba(light), darkColor).rgba(), expected);
    }

    void backgroundFollowsTheme()
    {
        QCOMPARE(ColorsUtil::backGroundColor().rgba(), 0xFFFFFFFFu);
        useTheme(true);
        QCOMPARE(ColorsUtil::backGroundColor().rgba(), 0xFF0B0B0Du);
    }

    // Six digits get full alpha, while eight digits bring their own in front, in ARGB order. A
    // separate alpha from 0 to 1 replaces it; a negative number in the column means that none is
    // passed.
    void hexColor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("alpha"); // negative: none
        QTest::addColumn<bool>("ok");
        QTest::addColumn<uint>("expected");
        QTest::newRow("#ffffff") << "#ffffff" << -1.0 << true << 0xFFFFFFFFu;
        QTest::newRow("eight digits keep alpha") << "80FF0000" << -1.0 << true << 0x80FF0000u;
        // 0.5 * 255 is 127.5, which rounds to 128, or 0x80.
        QTest::newRow("alpha 0.5 rounds up") << "#242A32" << 0.5 << true << 0x80242A32u;
        QTest::newRow("alpha 0") << "242A32" << 0.0 << true << 0x00242A32u;
        QTest::newRow("alpha above 1 clamps") << "242A32" << 3.0 << true << 0xFF242A32u;
        QTest::newRow("hashes anywhere") << "#24#2A32" << -1.0 << true << 0xFF242A32u;
        // The text is read as the plain number 0xFFF, not as CSS shorthand for white: alpha and
        // red are 0, green is 0x0F and blue 0xFF.
        QTest::newRow("three digits are not widened") << "fff" << -1.0 << true << 0x00000FFFu;
        // The leading 12 falls outside the low 32 bits and is dropped, leaving FF00FF00.
        QTest::newRow("ten digits keep the low 32 bits") << "12FF00FF00" << -1.0 << true << 0xFF00FF00u;
        QTest::newRow("empty") << "" << -1.0 << false << 0u;
        QTest::newRow("only hash") << "#" << -1.0 << false << 0u;
        QTest::newRow("not hex") << "#GGHHII" << -1.0 << false << 0u;
        // Number parsers often accept a prefix, a sign or blanks; this row and the next two make
        // sure that only hex digits and hashes pass.
        QTest::newRow("0x prefix") << "0xFF0000" << -1.0 << false << 0u;
        QTest::newRow("sign") << "-FF0000" << -1.0 << false << 0u;
        QTest::newRow("blank inside") << "FF 0000" << -1.0 << false << 0u;
        // Seventeen hex digits need 68 bits, too many for a 64-bit number, so the text is refused,
        // whereas the ten digits above are cut down.
        QTest::newRow("too long") << "FFFFFFFFFFFFFFFFF" << -1.0 << false << 0u;
    }

    void hexColor()
    {
        QFETCH(QString, text);
        QFETCH(double, alpha);
        QFETCH(bool, ok);
        QFETCH(uint, expected);
        // An alpha of 0.0 is a real value and is passed on; only negative ones become an absent
        // alpha.
        const auto color = HexColor(text, alpha < 0 ? std::nullopt : std::optional<double>(alpha));
        QCOMPARE(color.has_value(), ok);
        // Rows that must be refused have no colour to read, and their expected value of 0 is only
        // a filler.
        if (ok) {
            QCOMPARE(color->rgba(), expected);
        }
    }

    void urlTheme_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no query") << true << "https://m.a.example/p/1"
                                  << "https://m.a.example/p/1?mode=dark";
        QTest::newRow("query") << true << "https://m.a.example/p?id=1"
                               << "https://m.a.example/p?id=1&mode=dark";
        // The mark belongs to the query, so it goes in before the '#'; added at the end it would
        // become part of the fragment.
        QTest::newRow("fragment") << true << "https://m.a.example/p#top"
                                  << "https://m.a.example/p?mode=dark#top";
        // The '?' after the '#' is part of the fragment and does not count as a query. The mark is
        // joined with '&' because of id=1 and not because of that later '?'.
        QTest::newRow("query and fragment") << true << "https://m.a.example/p?id=1#c?x"
                                            << "https://m.a.example/p?id=1&mode=dark#c?x";
        // An empty address stays empty in the dark theme too, instead of becoming a bare
        // "?mode=dark".
        QTest::newRow("empty") << true << ""
                               << "";
        QTest::newRow("light leaves it") << false << "https://m.a.example/p?id=1"
                                         << "https://m.a.example/p?id=1";
    }

    void urlTheme()
    {
        QFETCH(bool, dark);
        QFETCH(QString, address);
        QFETCH(QString, expected);
        useTheme(dark);
        // The :: reaches the free function, which this test function of the same name hides.
        QCOMPARE(::urlTheme(address), expected);
    }

    void screenSetup_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<double>("uiRatio");
        QTest::newRow("macOS") << int(HostPlatform::MacOS) << 1.0;
        QTest::newRow("Windows") << int(HostPlatform::Windows) << 1.0;
        // The ratio is the logical width over 375, here 1400 / 375 or about 3.73, while the macOS
        // and Windows rows stay at 1.
        QTest::newRow("Linux") << int(HostPlatform::Linux) << 1400.0 / 375;
    }

    void screenSetup()
    {
        QFETCH(int, platform);
        QFETCH(double, uiRatio);
        HostPlatform::setCurrentForTest(HostPlatform::Kind(platform));
        // The size is in physical pixels and the second argument is the pixel ratio: 2800 x 1800
        // at 2.0 makes 1400 x 900 logical pixels.
        GlobalScreenUtils::setup(QSizeF(2800, 1800), 2.0);
        QCOMPARE(GlobalScreenUtils::screenW(), 1400.0);
        QCOMPARE(GlobalScreenUtils::screenH(), 900.0);
        QCOMPARE(GlobalScreenUtils::uiRatio(), uiRatio);
    }

    void textMeasurement()
    {
        // One "<br>" becomes two line feeds, which leaves an empty line between the parts;
        // "a<br>b" therefore measures three lines high further down.
        QCOMPARE(_filterText("a<br>b"), QStringLiteral("a\n\nb"));
        QCOMPARE(_filterText("plain"), QStringLiteral("plain"));
        const QString longText = QString("测量文字 ").repeated(200);
        // The same application font at the same 14 pixels as the measured text, so that its line
        // height can serve as the yardstick below.
        QFont font = QGuiApplication::font();
        font.setPixelSize(14);
        const double line = QFontMetricsF(font).height();
        const double tenLines = calculateTextHeight(longText, 14, std::nullopt, 200, 10);
        // The text is far longer than ten lines at this width, so the height must be that of the
        // tenth line: more than nine lines and at most ten, with 0.01 for floating-point error.
        QVERIFY(tenLines <= 10 * line + 0.01);
        QVERIFY(tenLines > 9 * line);
        QVERIFY(calculateTextHeight(longText, 14, std::nullopt, 200, std::nullopt) > tenLines);
        // "<br>" starts two new lines.
        QCOMPARE(calculateTextHeight("a<br>b", 14, std::nullopt, 200, std::nullopt), 3 * line);
        const double w = calculateTextWidth("abc", 14, 1000);
        QVERIFY(w > 0 && w < 100);
        // Text wider than the limit reports the limit itself, 120, and not its full unwrapped
        // width.
        QCOMPARE(calculateTextWidth(longText, 14, 120), 120.0);
        // The strut sets a minimum line height: 30 * 1.0 applies although the 14-pixel text alone
        // would be lower.
        QVERIFY(calculateTextHeight("abc", 14, std::nullopt, 200, 1, StrutStyle { 30, 1.0 }) >= 30);
    }

    // On Android, text made up only of blanks or of DEL characters counts as empty; macOS returns
    // the same text untouched. Absent text gives an empty string on both.
    void handleSpecialEmptyString_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<QVariant>("text"); // invalid: absent
        QTest::addColumn<QString>("expected");
        const QString dels = QString(2, QChar(0x7F));
        QTest::newRow("absent, macOS") << int(HostPlatform::MacOS) << QVariant() << "";
        QTest::newRow("absent, Android") << int(HostPlatform::Android) << QVariant() << "";
        QTest::newRow("blanks, macOS") << int(HostPlatform::MacOS) << QVariant("   ") << "   ";
        QTest::newRow("blanks, Android") << int(HostPlatform::Android) << QVariant("   ") << "";
        QTest::newRow("DEL, Android") << int(HostPlatform::Android) << QVariant(dels) << "";
        QTest::newRow("DEL, macOS") << int(HostPlatform::MacOS) << QVariant(dels) << dels;
        // Text with real content keeps its outer blanks: the function decides whether the whole
        // text is blank and does not trim.
        QTest::newRow("name, Android") << int(HostPlatform::Android) << QVariant(" 小明 ") << " 小明 ";
    }

    void handleSpecialEmptyString()
    {
        QFETCH(int, platform);
        QFETCH(QVariant, text);
        QFETCH(QString, expected);
        HostPlatform::setCurrentForTest(HostPlatform::Kind(platform));
        // An invalid QVariant stands for absent text, which a QString column could not tell apart
        // from an empty one.
        const std::optional<QString> in = text.isValid() ? std::optional<QString>(text.toString()) : std::nullopt;
        QCOMPARE(StringUtil::handleSpecialEmptyString(in), expected);
    }

    // A legal number has exactly 11 digits and a known prefix. 166 passes and 165 does not, so the
    // third digit counts as well as the second.
    void phoneCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("legal");
        QTest::newRow("138") << "13800000000" << true;
        QTest::newRow("199") << "19900000000" << true;
        QTest::newRow("166") << "16600000000" << true;
        QTest::newRow("147") << "14700000000" << true;
        QTest::newRow("165") << "16500000000" << false;
        QTest::newRow("second digit 2") << "12800000000" << false;
        QTest::newRow("10 digits") << "1380000000" << false;
        QTest::newRow("12 digits") << "138000000000" << false;
        // In many regular expressions '$' also matches before a final line feed; this row fails if
        // the check lets one through that way.
        QTest::newRow("trailing line feed") << "13800000000\n" << false;
        QTest::newRow("blank inside") << "138 0000000" << false;
        QTest::newRow("empty") << "" << false;
    }

    void phoneCheck()
    {
        QFETCH(QString, text);
        QFETCH(bool, legal);
        QCOMPARE(isChinaPhoneLegal(text), legal);
    }
};

LUMO_STATE_TEST_MAIN(TestColorsText)

#include "tst_colors_text.moc"
