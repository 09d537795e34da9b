/*
 * Holds the header state last handed over and derives the ring, text and spacing from it;
 * changed() goes out through m_notify rather than directly.
 */
#include "link_header_notifier.h"

#include <algorithm>

LinkHeaderNotifier::LinkHeaderNotifier(QObject *parent)
    : QObject(parent)
    , m_notify(this, [this] { emit changed(); })
{
}

void LinkHeaderNotifier::contentBuilder(
    RefreshMode::Value refreshState, double pulledExtent, double triggerDistance, bool noMore)
{
    m_refreshState = refreshState;
    m_pulledExtent = pulledExtent;
    m_triggerDistance = triggerDistance;
    m_noMore = noMore;
    m_notify.request();
}

bool LinkHeaderNotifier::isRefreshing() const
{
    return m_refreshState == RefreshMode::Refresh || m_refreshState == RefreshMode::Armed;
}

double LinkHeaderNotifier::ringValue() const
{
    if (m_refreshState == RefreshMode::Drag) {
        // Half the ring stands for the trigger distance: 70 of 70 gives 0.5, and the cap of 0.9 is
        // reached at 126.
        return std::min(m_pulledExtent / m_triggerDistance / 2.0, 0.9);
    }
    return 0.9;
}

QString LinkHeaderNotifier::refreshText() const
{
    switch (m_refreshState) {
    case RefreshMode::Refresh:
    case RefreshMode::Armed:
        return QStringLiteral("刷新中..");
    case RefreshMode::Drag:
        // A pull of exactly the trigger distance still shows the pull text.
        return m_pulledExtent > m_triggerDistance ? QStringLiteral("松开刷新") : QStringLiteral("下拉刷新");
    default:
        return QString();
    }
}

double LinkHeaderNotifier::topSpacer() const
{
    // A pull of 50 leaves 15 above; up to 35 there is none.
    return std::max(0.0, m_pulledExtent - 35.0);
}
