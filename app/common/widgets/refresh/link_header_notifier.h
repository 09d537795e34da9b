#pragma once

#include "common/utils/emit_once_per_loop.h"
#include "refresh_modes.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// A mirror of a refresh header's state. The header indicator feeds it on every layout pass; views
// (inside the list or drawn elsewhere by a page) read it. Listeners are told once the pass is over,
// never during it.
class LinkHeaderNotifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int refreshState READ refreshState NOTIFY changed)
    Q_PROPERTY(double pulledExtent READ pulledExtent NOTIFY changed)
    Q_PROPERTY(double refreshTriggerPullDistance READ refreshTriggerPullDistance NOTIFY changed)
    Q_PROPERTY(bool noMore READ noMore NOTIFY changed)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY changed)
    Q_PROPERTY(double ringValue READ ringValue NOTIFY changed)
    Q_PROPERTY(QString refreshText READ refreshText NOTIFY changed)
    Q_PROPERTY(double topSpacer READ topSpacer NOTIFY changed)

public:
    explicit LinkHeaderNotifier(QObject *parent = nullptr);

    void contentBuilder(RefreshMode::Value refreshState, double pulledExtent, double triggerDistance, bool noMore);

    int refreshState() const { return m_refreshState; }
    RefreshMode::Value mode() const { return m_refreshState; }
    double pulledExtent() const { return m_pulledExtent; }
    double refreshTriggerPullDistance() const { return m_triggerDistance; }
    bool noMore() const { return m_noMore; }

    // What the header view draws.
    bool isRefreshing() const;
    double ringValue() const;
    QString refreshText() const;
    double topSpacer() const;

signals:
    void changed();

private:
    RefreshMode::Value m_refreshState = RefreshMode::Inactive;
    double m_pulledExtent = 0;
    double m_triggerDistance = 0;
    bool m_noMore = false;
    EmitOncePerLoop m_notify;
};
