#pragma once

#include "common/theme/base_theme_state.h"
#include "common/track/track_enums.h"
#include "shell/main_tab/qz_bottom_bar_state.h"

class SubscribedTopicsLoader;

#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcorotask.h>

// The main tabs, in bar order.
enum class QZMainTab { subscribe = 0, fishPond = 1, today = 2, me = 3 };
QString toText(QZMainTab tab);

// The state of the main tab page (route "/"): which tab shows, the page view of the visible tab,
// a re-tap refreshing the tab, and the three bus events. The tab pages register their own state
// objects (`subscribeState`, ...) once built; they get the calls of common/base/tab_page.h (a
// state not built yet is skipped, one lacking the interface is logged as an error).
class QZMainTabPageState : public BaseThemeState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(int initialIndex READ initialIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QStringList titles READ titles CONSTANT)
    Q_PROPERTY(QStringList iconNames READ iconNames CONSTANT)
    Q_PROPERTY(bool sideBar READ sideBar CONSTANT)
    Q_PROPERTY(int discoverTabBarType READ discoverTabBarType NOTIFY currentIndexChanged)
    Q_PROPERTY(QZBottomBarState *bottomBar READ bottomBar WRITE setBottomBar NOTIFY bottomBarChanged)
    Q_PROPERTY(QObject *subscribeState MEMBER m_subscribeState NOTIFY pageStatesChanged)
    Q_PROPERTY(QObject *discoverState MEMBER m_discoverState NOTIFY pageStatesChanged)
    Q_PROPERTY(QObject *todayState MEMBER m_todayState NOTIFY pageStatesChanged)
    Q_PROPERTY(QObject *meState MEMBER m_meState NOTIFY pageStatesChanged)

public:
    explicit QZMainTabPageState(QObject *parent = nullptr);
    ~QZMainTabPageState() override;

    // Subscribes, picks the starting tab by login state and reports its page view. While the stored
    // session is still being read, no tab shows until the read is in or has timed out (a tap or a
    // link choosing a tab first wins).
    void initState();
    void componentComplete() override { initState(); }
    Q_INVOKABLE void disposeState();

    // -1 until the first tab is chosen.
    int currentIndex() const { return m_tabChosen ? int(_currentTab) : -1; }
    int initialIndex() const { return m_initialIndex; }
    QZMainTab currentTab() const { return _currentTab; }
    static QStringList titles();
    static QStringList iconNames();
    static bool sideBar();
    int discoverTabBarType() const { return m_discoverTabBarType; }

    QZBottomBarState *bottomBar() const { return m_bottomBar; }
    void setBottomBar(QZBottomBarState *bar);

    TrackPage currentTrackPage() const;

    // The tap callback handed to the tab bar.
    Q_INVOKABLE void _clickTab(int index);
    // Every build: the page becomes the application-wide context and the screen media record the screen.
    Q_INVOKABLE void build(QObject *context, qreal width, qreal height);
    // The page of tab `index` is built: its state object (the page's `state` property) gets the
    // tab calls from now on. The me page takes none.
    Q_INVOKABLE void pageBuilt(int index, QObject *page);
    // A back request on this page: the app goes to the background instead of popping it.
    Q_INVOKABLE bool onBackRequested();

Q_SIGNALS:
    void currentIndexChanged();
    void bottomBarChanged();
    void pageStatesChanged();
    // The page pops its navigator until the route "/" is on top.
    void popToRootRequested();
    // The page shows the first-run agreement dialogue.
    void showAgreementRequested();

private:
    void reportPage();
    void clickCurrentTab(QObject *state);
    void chooseFirstTab(std::optional<QZMainTab> tab = std::nullopt);
    QCoro::Task<void> chooseFirstTabAfterSessionRead();
    QCoro::Task<void> learnSubscriptions();
    // How many of the user's subscriptions one request of learnSubscriptions asks for.
    static constexpr int kSubscriptionPage = 50;

    QZMainTab _currentTab = QZMainTab::today;
    int m_initialIndex = int(QZMainTab::today);
    int m_discoverTabBarType = 0;
    bool m_tabChosen = false;
    bool m_initialised = false;
    bool m_disposed = false;
    QPointer<QZBottomBarState> m_bottomBar;
    QPointer<QObject> m_subscribeState, m_discoverState, m_todayState, m_meState;
    QPointer<SubscribedTopicsLoader> m_subscriptions;
    EventSubscription _toDiscoverEvent, _messageCountEvent, _toMeEvent, _loginChanges;
};
