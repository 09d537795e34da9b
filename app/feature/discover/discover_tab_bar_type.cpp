#include "feature/discover/discover_tab_bar_type.h"

QString toString(DiscoverTabBarType type)
{
    switch (type) {
    case DiscoverTabBarType::discover:
        return QStringLiteral("发现");
    case DiscoverTabBarType::event:
        return QStringLiteral("事件");
    case DiscoverTabBarType::topics:
        return QStringLiteral("主题");
    }
    return {};
}

DiscoverTabBarType discoverTabBarTypeOf(int index)
{
    return index == 1 || index == 2 ? DiscoverTabBarType(index) : DiscoverTabBarType::discover;
}

TrackPage discoverTrackPage(int index)
{
    switch (index) {
    case 1:
        return TrackPage::event;
    case 2:
        return TrackPage::allTopics;
    default:
        return TrackPage::discovery;
    }
}
