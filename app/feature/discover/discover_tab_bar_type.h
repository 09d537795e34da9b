#pragma once

#include "common/track/track_enums.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The three tabs of the discover page, in bar order.
enum class DiscoverTabBarType { discover = 0, event = 1, topics = 2 };

// "发现", "事件", "主题".
QString toString(DiscoverTabBarType type);
// The analytics page of a tab; any other index counts as the columns tab.
TrackPage discoverTrackPage(int index);
// The type of a tab index; an index other than 0, 1 or 2 counts as the columns tab.
DiscoverTabBarType discoverTabBarTypeOf(int index);

namespace DiscoverTabBarTypeEnums {
Q_NAMESPACE
QML_NAMED_ELEMENT(DiscoverTabBarType)
enum Value { Discover = 0, Event = 1, Topics = 2 };
Q_ENUM_NS(Value)
}
