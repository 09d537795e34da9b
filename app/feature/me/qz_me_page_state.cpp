/*
 * Supplies the personal page with session data and its two groups of rows, and turns a tap on a
 * row into a signal for the page to act on. Rows are built afresh on each request, so texts, icons
 * and the badge reflect the moment of the call. Session, login, theme and unread changes all end
 * in changed, which makes QML ask again. Rows that need an account check the token at the tap and
 * open the login sheet instead of the route when it is empty.
 */
#include "feature/me/qz_me_page_state.h"

#include "common/config/app_config.h"
#include "common/session/login_event.h"
#include "common/session/user_model.h"
#include "common/track/track_manager.h"
#include "common/utils/string_util.h"
#include "common/widgets/navigation/navigation.h"
#include "feature/me/me_hooks.h"

namespace {
// The me tab's place in the main tab bar.
constexpr int kMeTabIndex = 3;

bool meTabSelected()
{
    // Without a registered tab bar the page counts as not selected, so no page view is reported.
    QObject *tabs = TrackManager::getInstance().mainTabState;
    return tabs && tabs->property("currentIndex").toInt() == kMeTabIndex;
}

void clickOnMe(TrackClick click)
{
    TrackManager::ClickArgs args;
    args.page = TrackPage::me;
    MeHooks::trackClick(click, args);
}
} // namespace

QZMePageState::QZMePageState(QObject *parent)
    : BaseThemeState(parent)
{
    connect(&UserModel::get(), &UserModel::sessionChanged, this, &QZMePageState::changed);
    _loginEvent = EventBusUtil::listen<LoginEvent>(this, [this](const LoginEvent &event) {
        emit changed();
        // A login while the me tab is in front counts as a new view of the page; status 0
        // refreshes the bindings but is not tracked.
        if (event.loginStatus != 0 && meTabSelected()) {
            MeHooks::trackPage(TrackPage::me, {});
        }
    });
}

bool QZMePageState::loggedIn() const
{
    return UserModel::get().isTokenNotEmpty();
}

QString QZMePageState::nickname() const
{
    const auto info = UserModel::get().getUserInfo();
    // A missing profile and a profile without a nickname take the same way, both as nullopt, so
    // the helper alone decides what is displayed.
    return StringUtil::handleSpecialEmptyString(info ? info->nickname : std::nullopt);
}

QString QZMePageState::avatar() const
{
    const auto info = UserModel::get().getUserInfo();
    return info ? info->avatar.value_or(QString()) : QString();
}

void QZMePageState::setUnreadCount(int count)
{
    if (_unreadCount == count) {
        return;
    }
    _unreadCount = count;
    emit changed();
}

bool QZMePageState::showDeveloperButton() const
{
    return AppConfig::forTest();
}

void QZMePageState::themeDidUpdate()
{
    // The icon addresses were fixed for the old theme, so changed is needed to have the rows
    // rebuilt with the right assets.
    BaseThemeState::themeDidUpdate();
    emit changed();
}

std::function<void()> QZMePageState::open(const QString &route)
{
    return [this, route] { emit routeRequested(route); };
}

std::function<void()> QZMePageState::gated(const QString &route)
{
    return [this, route] {
        // Checked when the tap happens, not when the row is built, so a row created before a login
        // or logout still behaves correctly.
        if (UserModel::get().isTokenEmpty()) {
            // After the sheet opens the tap is over: the route is not remembered, and the user has
            // to tap the row again once logged in.
            showLoginDialog(_context);
            return;
        }
        emit routeRequested(route);
    };
}

QList<MeItem> QZMePageState::firstGroupItems()
{
    MeItem subscribed { QStringLiteral("subscribe"), QStringLiteral("我订阅的主题"),
        meIcon(QStringLiteral("ic_me_dingyue_normal"), QStringLiteral("ic_dingyue_night")), {} };
    // The click is tracked before the gate runs, so a tap that only leads to the login sheet is
    // counted too. The collection row below has the gate but no click report.
    subscribed.onTap = [this, next = gated(QStringLiteral("mySubscribeListPage"))] {
        clickOnMe(TrackClick::mySubscribed);
        next();
    };
    MeItem created { QStringLiteral("created"), QStringLiteral("我创建的主题"),
        meIcon(QStringLiteral("ic_created_normal"), QStringLiteral("ic_create_night")), {} };
    created.onTap = [this, next = gated(QStringLiteral("CreateSubjectListPage"))] {
        clickOnMe(TrackClick::myCreateTopics);
        next();
    };
    MeItem collection { QStringLiteral("collection"), QStringLiteral("我的收藏"),
        meIcon(QStringLiteral("icon_wodeshoucang_normal"), QStringLiteral("ic_collect_night")),
        gated(QStringLiteral("myCollectionPage")) };
    // Uses open and not gated: recent reading is available without logging in.
    MeItem recent { QStringLiteral("recent"), QStringLiteral("最近阅读"),
        meIcon(QStringLiteral("ic_yuedu_normal"), QStringLiteral("ic_book_night")),
        open(QStringLiteral("MyRecentReadListPage")) };
    return { subscribed, created, collection, recent };
}

QList<MeItem> QZMePageState::secondGroupItems()
{
    MeItem message { QStringLiteral("message"), QStringLiteral("消息"),
        meIcon(QStringLiteral("ic_message_normal"), QStringLiteral("ic_news_night")),
        gated(QStringLiteral("MessageListPage")) };
    // The row takes a copy of the count and derives its badge from it: 3 gives "3" at width 14,
    // 120 gives "99+" at width 24.
    message.count = _unreadCount;
    MeItem feedback { QStringLiteral("feedback"), QStringLiteral("建议/加群"),
        meIcon(QStringLiteral("ic_fankui_normal"), QStringLiteral("ic_suggest_night")),
        open(QStringLiteral("feedBackPage")) };
    // This row has no route of its own; it raises a separate signal and leaves the rest to the
    // page.
    MeItem experience { QStringLiteral("experience"), QStringLiteral("优质主题征集计划"),
        meIcon(QStringLiteral("ic_experience_normal"), QStringLiteral("ic_mine_night")),
        [this] { emit userExperienceRequested(); } };
    MeItem setting { QStringLiteral("setting"), QStringLiteral("设置"),
        meIcon(QStringLiteral("ic_shezhi_normal"), QStringLiteral("ic_install_night")),
        open(QStringLiteral("settingPage")) };
    return { message, feedback, experience, setting };
}

void QZMePageState::tapItem(const QString &key, QObject *context)
{
    // Stored before the tap runs, because a gated action reads _context to place the login sheet.
    _context = context;
    // The second group is tried only when the first ran nothing. Keys must therefore stay unique
    // across both groups, or a row in the second would be hidden by its namesake.
    if (!tapMeItem(firstGroupItems(), key)) {
        tapMeItem(secondGroupItems(), key);
    }
}

void QZMePageState::showLoginDialog(QObject *context)
{
    // Repeats the token test for callers that come here directly and not through a gated row, so a
    // logged-in user never gets the sheet.
    if (UserModel::get().isTokenNotEmpty()) {
        return;
    }
    LoginSheetOptions options;
    options.eventPage = TrackPage::me;
    Navigation::instance().showLoginSheet(context, options);
}
