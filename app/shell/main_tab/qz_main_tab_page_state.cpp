#include "shell/main_tab/qz_main_tab_page_state.h"

#include "common/base/tab_page.h"
#include "common/channel/qz_method_channel_util.h"
#include "common/message/message_count_event.h"
#include "common/platform/host_platform.h"
#include "common/session/login_changes.h"
#include "common/session/user_model.h"
#include "common/theme/app_screen_media.h"
#include "common/track/track_manager.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/log.h"
#include "common/widgets/subscribe/subscribed_topics_loader.h"
#include "shell/agreement/agreement_util.h"
#include "shell/crash/crash_reporter.h"
#include "shell/link/link_events.h"
#include "shell/router/report_event.h"
#include "shell/shell_hooks.h"

#include <QMetaObject>
#include <QTimer>

QString toText(QZMainTab tab)
{
    switch (tab) {
    case QZMainTab::subscribe:
        return QStringLiteral("QZMainTab.subscribe");
    case QZMainTab::fishPond:
        return QStringLiteral("QZMainTab.fishPond");
    case QZMainTab::today:
        return QStringLiteral("QZMainTab.today");
    case QZMainTab::me:
        return QStringLiteral("QZMainTab.me");
    }
    return {};
}

namespace {

// A tab page's state as the interface the main tab needs of it. A state that is there but lacks
// the interface is a wiring fault, logged; a page not built yet simply gets no call.
template <typename Interface> Interface *stateAs(QObject *state, const char *what)
{
    if (!state) {
        return nullptr;
    }
    auto *typed = qobject_cast<Interface *>(state);
    if (!typed) {
        qCCritical(lcApp) << "main tab: state" << state->metaObject()->className() << "offers no" << what;
    }
    return typed;
}

QCoro::Task<void> backToDesktop()
{
    const bool moved = co_await QZMethodChannelUtil::back2Desktop();
    Q_UNUSED(moved);
}

} // namespace

QZMainTabPageState::QZMainTabPageState(QObject *parent)
    : BaseThemeState(parent)
{
}

QZMainTabPageState::~QZMainTabPageState()
{
    disposeState();
}

QStringList QZMainTabPageState::titles()
{
    return { QStringLiteral("订阅"), QStringLiteral("鱼塘"), QStringLiteral("今日"), QStringLiteral("我") };
}

QStringList QZMainTabPageState::iconNames()
{
    return { QStringLiteral("video_dingyue_pressed"), QStringLiteral("video_faxian_pressed"),
        QStringLiteral("video_jinri_pressed"), QStringLiteral("video_wode_pressed") };
}

bool QZMainTabPageState::sideBar()
{
    return HostPlatform::isMacOS() || HostPlatform::isWindows() || HostPlatform::isLinux();
}

void QZMainTabPageState::setBottomBar(QZBottomBarState *bar)
{
    if (m_bottomBar == bar) {
        return;
    }
    if (m_bottomBar) {
        disconnect(m_bottomBar, nullptr, this, nullptr);
    }
    m_bottomBar = bar;
    if (m_bottomBar) {
        m_bottomBar->setItemCount(4);
        m_bottomBar->setInitialIndex(currentIndex());
        connect(m_bottomBar, &QZBottomBarState::tapped, this, &QZMainTabPageState::_clickTab);
    }
    Q_EMIT bottomBarChanged();
}

void QZMainTabPageState::initState()
{
    if (m_initialised) {
        return;
    }
    m_initialised = true;
    BaseThemeState::initState();
    TrackManager::getInstance().mainTabState = this;
    if (UserModel::get().isLoading()) {
        CrashReporter::guard(chooseFirstTabAfterSessionRead());
    } else {
        chooseFirstTab();
    }

    _toDiscoverEvent = EventBusUtil::listen<ToDiscoverEvent>(this, [this](const ToDiscoverEvent &event) {
        Q_EMIT popToRootRequested();
        m_discoverTabBarType = int(event.tabBarType);
        if (m_bottomBar) {
            m_bottomBar->clickItem(int(QZMainTab::fishPond));
        } else {
            _clickTab(int(QZMainTab::fishPond));
        }
        if (auto *tabs = stateAs<TabBarHost>(m_discoverState, "tab bar")) {
            tabs->switchTabBar(int(event.tabBarType));
        }
    });
    _messageCountEvent = EventBusUtil::listen<MessageCountEvent>(this, [this](const MessageCountEvent &) {
        if (m_bottomBar) {
            m_bottomBar->updateUnread();
        }
    });
    _toMeEvent = EventBusUtil::listen<ToMeEvent>(this, [this](const ToMeEvent &) {
        Q_EMIT popToRootRequested();
        if (m_bottomBar) {
            m_bottomBar->clickItem(int(QZMainTab::me));
        } else {
            _clickTab(int(QZMainTab::me));
        }
    });
    _loginChanges = listenToLoginChanges(this, [this](bool loggedIn) {
        // The former session's answer must not mark this session's topics.
        delete m_subscriptions.data();
        if (loggedIn) {
            CrashReporter::guard(learnSubscriptions());
        }
    });

    if (HostPlatform::isAndroid()) {
        QTimer::singleShot(0, this, [this] {
            if (AgreementUtil::shouldShow()) {
                Q_EMIT showAgreementRequested();
            }
        });
        QTimer::singleShot(500, this, [] { CrashReporter::guard(QZMethodChannelUtil::setAndroidStatusBarTheme()); });
    }
}

// A login ends the former user's subscription flags on every topic shown. The lists that are not
// loaded again (鱼塘's topics, search results) would then show the user's own topics as not
// subscribed, and a tap on them would be refused. The subscribe tab's topic bar holds only the
// first page of the user's list; every page of it, asked for here, teaches them all.
QCoro::Task<void> QZMainTabPageState::learnSubscriptions()
{
    auto *loader = new SubscribedTopicsLoader(this);
    m_subscriptions = loader;
    QPointer<SubscribedTopicsLoader> alive(loader);
    co_await loader->learnAll(kSubscriptionPage, 1);
    if (alive) {
        alive->deleteLater();
    }
}

void QZMainTabPageState::chooseFirstTab(std::optional<QZMainTab> tab)
{
    if (m_tabChosen) {
        return;
    }
    m_tabChosen = true;
    // A stored user record starts on the subscriptions; everybody else on today's cards.
    const bool stored = UserModel::get().getUserData().has_value();
    _currentTab = tab.value_or(stored ? QZMainTab::subscribe : QZMainTab::today);
    m_initialIndex = int(_currentTab);
    if (m_bottomBar) {
        m_bottomBar->setInitialIndex(m_initialIndex);
    }
    Q_EMIT currentIndexChanged();
    reportPage();
}

QCoro::Task<void> QZMainTabPageState::chooseFirstTabAfterSessionRead()
{
    QPointer<QZMainTabPageState> self(this);
    co_await UserModel::get().waitUntilLoaded();
    if (self && !self->m_disposed) {
        self->chooseFirstTab();
    }
}

void QZMainTabPageState::disposeState()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    if (TrackManager::getInstance().mainTabState == this) {
        TrackManager::getInstance().mainTabState = nullptr;
    }
    _toDiscoverEvent.cancel();
    _messageCountEvent.cancel();
    _toMeEvent.cancel();
    dispose();
}

TrackPage QZMainTabPageState::currentTrackPage() const
{
    switch (_currentTab) {
    case QZMainTab::subscribe:
        return TrackPage::subscribe;
    case QZMainTab::fishPond:
        if (auto *tabs = stateAs<TabBarHost>(m_discoverState, "tab bar")) {
            return TrackPage(tabs->currentTrackPage());
        }
        switch (m_discoverTabBarType) {
        case 1:
            return TrackPage::event;
        case 2:
            return TrackPage::allTopics;
        default:
            return TrackPage::discovery;
        }
    case QZMainTab::today:
        return TrackPage::recommend;
    case QZMainTab::me:
        return TrackPage::me;
    }
    return TrackPage::other;
}

void QZMainTabPageState::reportPage()
{
    ShellHooks::trackPage(currentTrackPage(), {});
}

void QZMainTabPageState::clickCurrentTab(QObject *state)
{
    if (auto *target = stateAs<TabReselectTarget>(state, "tab re-tap")) {
        target->clickCurrentTab();
    }
}

void QZMainTabPageState::_clickTab(int index)
{
    if (index < 0 || index > int(QZMainTab::me)) {
        return;
    }
    if (!m_tabChosen) {
        chooseFirstTab(QZMainTab(index));
        return;
    }
    ShellHooks::stopInlineVideo();
    ShellHooks::refreshReadNum();
    const auto tapped = QZMainTab(index);
    if (tapped != _currentTab) {
        if (tapped == QZMainTab::me) {
            ShellHooks::trackClick(TrackClick::me, {});
        } else if (tapped == QZMainTab::subscribe) {
            EventBusUtil::fire(ReportEvent { TrackType::subscribe });
            ShellHooks::reportRecommendTopics();
        }
        _currentTab = tapped;
        Q_EMIT currentIndexChanged();
        reportPage();
        return;
    }
    switch (tapped) {
    case QZMainTab::today:
        clickCurrentTab(m_todayState);
        break;
    case QZMainTab::subscribe:
        clickCurrentTab(m_subscribeState);
        break;
    case QZMainTab::fishPond:
        clickCurrentTab(m_discoverState);
        break;
    case QZMainTab::me:
        ShellHooks::trackClick(TrackClick::me, {});
        break;
    }
}

void QZMainTabPageState::build(QObject *context, qreal width, qreal height)
{
    GlobalScreenUtils::setContext(context);
    AppScreenMedia::setup(QSizeF(width, height), AppScreenMedia::safaTop(), AppScreenMedia::safaBottom());
}

void QZMainTabPageState::pageBuilt(int index, QObject *page)
{
    QObject *state = page ? page->property("state").value<QObject *>() : nullptr;
    switch (QZMainTab(index)) {
    case QZMainTab::subscribe:
        m_subscribeState = state;
        break;
    case QZMainTab::fishPond:
        m_discoverState = state;
        break;
    case QZMainTab::today:
        m_todayState = state;
        break;
    default:
        return;
    }
    Q_EMIT pageStatesChanged();
}

bool QZMainTabPageState::onBackRequested()
{
    CrashReporter::guard(backToDesktop());
    return false;
}
