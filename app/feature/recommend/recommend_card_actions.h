#pragma once

#include "common/track/track_manager.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

// What a tap on a today card does, by the card's kind (RecommendCardType). The card view carries
// out the returned action through the router; the clicks that the hot-events and end cards report
// are sent here.
class RecommendCardActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Action { OpenTopic, OpenLink, DiscoverEvents, DiscoverFirst };
    Q_ENUM(Action)

    using ClickSink = std::function<void(TrackClick, TrackManager::ClickArgs)>;

    static RecommendCardActions *create(QQmlEngine *, QJSEngine *);

    // The action of a tap on the card frame; reports the click of the hot-events and end cards.
    Q_INVOKABLE static int tapAction(int kind);

    // Tests: record clicks instead of sending them; an empty function restores TrackManager::click.
    static void setClickSinkForTest(ClickSink sink);

private:
    RecommendCardActions() = default;
};
