#include "shell/router/qz_router.h"

#include "shell/link/lumo_push_protocol_analysis.h"
#include "shell/router/qz_navigator.h"
#include "shell/router/qz_navigator_observer.h"
#include "shell/router/route_arguments.h"
#include "shell/router/route_table.h"
#include "shell/router/router_functions.h"

#include <QQmlEngine>

QZRouter *QZRouter::create(QQmlEngine *, QJSEngine *)
{
    static QZRouter *instance = new QZRouter;
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

bool QZRouter::openSubject(const QVariant &topic, bool autoShowComments, bool trackClick, int page,
    const QString &columnId, const QString &referId)
{
    QZNavigator *navigator = QZNavigatorObserver::getInstance().navigator();
    if (!navigator || !topic.canConvert<TopicBeanData>()) {
        return false;
    }
    SubjectPageArgument argument;
    argument.topic = topic.value<TopicBeanData>();
    argument.autoShowComments = autoShowComments;
    argument.trackClick = trackClick;
    if (page >= 0) {
        argument.page = TrackPage(page);
    }
    if (!columnId.isEmpty()) {
        argument.columnId = columnId;
    }
    if (!referId.isEmpty()) {
        argument.referId = referId;
    }
    return navigator->pushNamed(QString::fromLatin1(RouteNames::subjectDetailPage), QVariant::fromValue(argument));
}

void QZRouter::openUrl(const QString &link)
{
    LumoPushProtocolAnalysis::openUrlDetached(link);
}

bool QZRouter::openSearch(int page)
{
    QZNavigator *navigator = QZNavigatorObserver::getInstance().navigator();
    if (!navigator) {
        return false;
    }
    const QVariant argument = page >= 0 ? QVariant::fromValue(TrackPage(page)) : QVariant();
    return navigator->pushNamed(QString::fromLatin1(RouteNames::searchPage), argument);
}

bool QZRouter::goDetail(const QVariant &feed, int eventPage)
{
    if (!feed.canConvert<FeedBeanData>()) {
        return false;
    }
    GoDetailOptions options;
    if (eventPage >= 0) {
        options.eventPage = TrackPage(eventPage);
    }
    ::goDetail(feed.value<FeedBeanData>(), std::move(options));
    return true;
}
