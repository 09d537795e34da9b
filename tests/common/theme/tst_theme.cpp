/*
 * Checks how light or dark is chosen, how the choice is stored and how a change reaches the rest
 * of the program. A change travels as a queued event, so a test calls setTheme(), runs drain() to
 * deliver what is waiting, and then looks at the event count, a theme state or QML colours. The
 * classes under test keep static state and a preferences file, which init() resets before each
 * test. Logged-out likes, screen insets, system colour values and the Android navigation bar are
 * checked as well.
 */
#include "common/channel/method_channel.h"
#include "common/channel/qz_method_channel_util.h"
#include "common/event_bus/event_bus_util.h"
#include "common/platform/host_platform.h"
#include "common/theme/app_screen_media.h"
#include "common/theme/base_theme_state.h"
#include "common/theme/colors.h"
#include "common/theme/system_color_scheme.h"
#include "common/theme/theme_event_bus.h"
#include "common/utils/sp_utils.h"
#include "state_tests.h"
#include "test_support.h"

#include <QDBusVariant>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

namespace {

// Counts how often the update hook fires. The override still calls the base method, so the test
// can compare its own count with the revision kept by BaseThemeState.
class CountingThemeState : public BaseThemeState
{
public:
    int updates = 0;

protected:
    void themeDidUpdate() override
    {
        ++updates;
        BaseThemeState::themeDidUpdate();
    }
};

} // namespace

class TestTheme : public QObject
{
    Q_OBJECT

    int m_themeEvents = 0;
    // Passed to the event bus as the owner of the subscription, which then covers the whole run
    // and not one test.
    QObject m_owner;

private Q_SLOTS:
    // The subscription belongs here and not in init(), which QtTest runs before each test and each
    // data row: there a further listener would be added every time, and one event would be counted
    // several times.
    void initTestCase()
    {
        EventBusUtil::listen<ThemeEventBus>(&m_owner, [this](const ThemeEventBus &) { ++m_themeEvents; });
    }

    // Runs before each data row too, so no row sees preferences written by the one before. A
    // failed QVERIFY here makes QtTest skip the test itself.
    void init()
    {
        // The store is closed before its file is removed and opened again afterwards, so that
        // init() starts from an absent file and not from values already loaded.
        SpUtils::closeForTest();
        QFile::remove(SpUtils::filePath());
        QVERIFY(TestSupport::awaitVoid(SpUtils::init()));
        SystemColorScheme::instance().setForTest(false);
        HostPlatform::resetForTest();
        AppScreenMedia::resetForTest();
        // Events still queued from an earlier test or from the resets are delivered first and the
        // counter is cleared after that. In the opposite order they would be counted in the next
        // test.
        drain();
        m_themeEvents = 0;
    }

    // An empty string stands for a preference that was never stored, which a bool column could not
    // tell from false. With nothing stored and a dark system the result is light, so the system is
    // followed only after an explicit "true"; from then on the custom choice has no say.
    void themeFromPreferences_data()
    {
        QTest::addColumn<QString>("followSystem"); // "", "false", "true"
        QTest::addColumn<QString>("customDark");
        QTest::addColumn<bool>("systemDark");
        QTest::addColumn<bool>("dark");
        QTest::newRow("nothing stored") << ""
                                        << "" << true << false;
        QTest::newRow("custom dark") << ""
                                     << "true" << true << true;
        QTest::newRow("custom light") << "false"
                                      << "false" << true << false;
        QTest::newRow("follow dark system, custom light") << "true"
                                                          << "false" << true << true;
        QTest::newRow("follow light system, custom dark") << "true"
                                                          << "true" << false << false;
        QTest::newRow("follow off, custom dark") << "false"
                                                 << "true" << false << true;
    }

    void themeFromPreferences()
    {
        QFETCH(QString, followSystem);
        QFETCH(QString, customDark);
        QFETCH(bool, systemDark);
        QFETCH(bool, dark);
        if (!followSystem.isEmpty()) {
            AppScreenMedia::setThemeSystem(followSystem == "true");
        }
        if (!customDark.isEmpty()) {
            AppScreenMedia::setThemeCustomeDark(customDark == "true");
        }
        SystemColorScheme::instance().setForTest(systemDark);
        AppScreenMedia::updateThemeMode();
        QCOMPARE(AppScreenMedia::theme(), dark ? Brightness::dark : Brightness::light);
        drain();
        QCOMPARE(m_themeEvents, 0); // deciding is silent
    }

    // The second setTheme() is the one real change. Had the first call, light on light, queued an
    // event as well, the count after drain() would be 2.
    void setThemeStoresChoiceAndAnnouncesOnce()
    {
        AppScreenMedia::setTheme(Brightness::light); // already light: nothing
        QCOMPARE(AppScreenMedia::getThemeCustomeDark(), false);
        // The getter above answers false both for a stored false and for no entry; nullopt shows
        // that the call that changed nothing wrote nothing either.
        QCOMPARE(SpUtils::getBool(AppScreenMedia::kThemeColorCustomDarkKey), std::nullopt);
        AppScreenMedia::setTheme(Brightness::dark);
        QCOMPARE(m_themeEvents, 0); // queued, not yet delivered
        drain();
        QCOMPARE(m_themeEvents, 1);
        QVERIFY(AppScreenMedia::instance()->isDark());
        QCOMPARE(SpUtils::getBool(AppScreenMedia::kThemeColorCustomDarkKey), true);
    }

    // With true as its second argument, setTheme() switches to dark and sends its event, but the
    // stored custom choice must remain false, ready for when the system is no longer followed.
    void followingTheSystemKeepsTheCustomChoice()
    {
        AppScreenMedia::setThemeCustomeDark(false);
        AppScreenMedia::setTheme(Brightness::dark, true);
        drain();
        QCOMPARE(m_themeEvents, 1);
        QCOMPARE(AppScreenMedia::getThemeCustomeDark(), false);
    }

    // The list is not a set: c1, c1, c2 with c1 removed once leaves c1, c2. The same list must be
    // in the preferences and must come back from setup() after a reset.
    void logoutLikesKeepDuplicates()
    {
        AppScreenMedia::addLike("c1");
        AppScreenMedia::addLike("c1");
        AppScreenMedia::addLike("c2");
        AppScreenMedia::removeLike("c1");
        QCOMPARE(AppScreenMedia::unLoginLikeIds(), (QStringList { "c1", "c2" }));
        QCOMPARE(SpUtils::getStringList(AppScreenMedia::kUnLoginLikeIdsKey), (QStringList { "c1", "c2" }));
        AppScreenMedia::resetForTest();
        AppScreenMedia::setup(QSizeF(1400, 900), 0, 0);
        QCOMPARE(AppScreenMedia::unLoginLikeIds(), (QStringList { "c1", "c2" }));
    }

    // The arguments are size, top inset and bottom inset. While the top inset is 0 a later call
    // replaces the earlier one, so the width goes from 1400 to 1200. The call with inset 47 is the
    // last one taken: the turned screen of 844 by 390 changes neither the width of 390 nor the
    // bottom inset of 34.
    void setupCapturesOnceWhenThereIsATopInset()
    {
        AppScreenMedia::setup(QSizeF(1400, 900), 0, 0);
        AppScreenMedia::setup(QSizeF(1200, 800), 0, 0); // desktop: no inset, captured again
        QCOMPARE(AppScreenMedia::screenWidth(), 1200.0);
        AppScreenMedia::setup(QSizeF(390, 844), 47, 34);
        AppScreenMedia::setup(QSizeF(844, 390), 0, 21);
        QCOMPARE(AppScreenMedia::screenWidth(), 390.0);
        QCOMPARE(AppScreenMedia::safaTop(), 47.0);
        QCOMPARE(AppScreenMedia::safaBottom(), 34.0);
    }

    void disposedThemeStateNoLongerRebuilds()
    {
        CountingThemeState state;
        state.initState();
        AppScreenMedia::setTheme(Brightness::dark);
        drain();
        QCOMPARE(state.updates, 1);
        QCOMPARE(state.revision(), 1);
        state.dispose();
        // Going from dark back to light is a real change that is announced again, so the count
        // staying at 1 comes from dispose() and not from a missing event.
        AppScreenMedia::setTheme(Brightness::light);
        drain();
        QCOMPARE(state.updates, 1);
        QCOMPARE(state.revision(), 1);
    }

    // With one argument colorsTheme() gives that colour in light and its mapped partner in dark,
    // here #C2C5CD for #242A32; with two arguments the second is the dark colour. The bindings
    // must be evaluated again when the event arrives, without the item being recreated.
    void qmlColoursFollowTheTheme()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import App.common
            Item {
                property color bg: Colors.colorsTheme("#242A32")
                property color pair: Colors.colorsTheme("#FFFFFF", "#000000")
                property int rebuilt: state.revision
                BaseThemeState { id: state }
            })",
            QUrl());
        // Declared after the engine and the component, so the item is destroyed before both of
        // them.
        std::unique_ptr<QObject> item(component.create());
        QVERIFY2(item, qPrintable(component.errorString()));
        QCOMPARE(item->property("bg").value<QColor>(), QColor(0xFF242A32));
        AppScreenMedia::setTheme(Brightness::dark);
        drain();
        QCOMPARE(item->property("bg").value<QColor>(), QColor(0xFFC2C5CD));
        QCOMPARE(item->property("pair").value<QColor>(), QColor(0xFF000000));
        QCOMPARE(item->property("rebuilt").toInt(), 1);
    }

    // init() has forced a light scheme through setForTest(false). The reset comes first so that
    // light is the answer of the lookup itself.
    void noPortalMeansLight()
    {
        // This test runs without a session bus.
        SystemColorScheme::instance().resetForTest();
        QCOMPARE(AppScreenMedia::getSystemBrightness(), Brightness::light);
        AppScreenMedia::setThemeSystem(true);
        AppScreenMedia::updateThemeMode();
        QCOMPARE(AppScreenMedia::theme(), Brightness::light);
    }

    // Of the numbers, 1 means dark, while 2 and 0 both give light. A value may sit inside nested
    // QDBusVariant wrappers, which have to be opened down to the number; text such as "dark"
    // counts as not dark.
    void portalValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << QVariant(uint(1)) << true;
        QTest::newRow("light preference") << QVariant(uint(2)) << false;
        QTest::newRow("no preference") << QVariant(uint(0)) << false;
        QTest::newRow("wrapped twice, as Read answers")
            << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(uint(1))))) << true;
        QTest::newRow("not a number") << QVariant(QStringLiteral("dark")) << false;
    }

    void portalValue()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, dark);
        QCOMPARE(SystemColorScheme::isDarkValue(value), dark);
    }

    // The flag is true when the bar has the plain colour of the current theme, white in light or
    // black in dark. Another colour gives false, even one that is neither, such as #123456.
    void navigationBarFlag_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("color");
        QTest::addColumn<bool>("normal");
        QTest::newRow("light white") << false << "#FFFFFF" << true;
        QTest::newRow("light black") << false << "#000000" << false;
        QTest::newRow("dark black") << true << "#000000" << true;
        QTest::newRow("dark white") << true << "#FFFFFF" << false;
        QTest::newRow("dark other") << true << "#123456" << false;
    }

    void navigationBarFlag()
    {
        QFETCH(bool, dark);
        QFETCH(QString, color);
        QFETCH(bool, normal);
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light, true);
        // The flag is static and optional. Emptying it makes sure the comparison sees what this
        // row sets and not a value left by an earlier one.
        ColorsUtil::_isAppBottomBarNormal.reset();
        ColorsUtil::noteAppBottomBarColor(color);
        QCOMPARE(ColorsUtil::_isAppBottomBarNormal, normal);
    }

    // The handler is found by channel name, so the temporary MethodChannel objects here and below
    // reach the same one. It replies to every method, including those it does not record, so no
    // caller is left waiting.
    void androidThemeSwitchColoursTheNavigationBar()
    {
        HostPlatform::setCurrentForTest(HostPlatform::Android);
        QString sent;
        MethodChannel(QString::fromLatin1(kCommonValueChannel))
            .setMethodCallHandler([&](const QString &method, const QVariant &arg, const MethodChannel::Reply &reply) {
                if (method == QLatin1String("androidSetNavigationBarColor")) {
                    sent = arg.toMap().value("color").toString();
                }
                reply(MethodResult::success(QVariant()));
            });
        AppScreenMedia::setTheme(Brightness::dark);
        drain();
        // The handler holds a reference to the local variable sent, so it has to go before the
        // function returns. It is removed ahead of the comparisons because a failing QCOMPARE
        // returns at once.
        MethodChannel(QString::fromLatin1(kCommonValueChannel)).setMethodCallHandler({});
        QCOMPARE(sent, QStringLiteral("#000000"));
        QCOMPARE(ColorsUtil::_isAppBottomBarNormal, true);
    }
};

LUMO_STATE_TEST_MAIN(TestTheme)

#include "tst_theme.moc"
