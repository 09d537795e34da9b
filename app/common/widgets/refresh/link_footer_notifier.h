#pragma once

#include "common/utils/emit_once_per_loop.h"
#include "refresh_modes.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// A mirror of a load-more footer's state, fed by the footer indicator on every layout pass.
class LinkFooterNotifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int loadState READ loadState NOTIFY changed)
    Q_PROPERTY(bool noMore READ noMore NOTIFY changed)
    Q_PROPERTY(bool ringVisible READ ringVisible NOTIFY changed)
    Q_PROPERTY(bool ringSpinning READ ringSpinning NOTIFY changed)
    Q_PROPERTY(bool success READ success NOTIFY changed)
    Q_PROPERTY(double pulledExtent READ pulledExtent NOTIFY changed)

public:
    explicit LinkFooterNotifier(QObject *parent = nullptr);

    void contentBuilder(LoadMode::Value loadState, bool noMore, bool success = true, double pulledExtent = 0);

    int loadState() const { return m_loadState; }
    LoadMode::Value mode() const { return m_loadState; }
    bool noMore() const { return m_noMore; }
    // Whether the last load succeeded, and how far the footer's box is open.
    bool success() const { return m_success; }
    double pulledExtent() const { return m_pulledExtent; }

    // The ring shows while a load is pulled or running; it spins only while one runs.
    bool ringVisible() const;
    bool ringSpinning() const;

signals:
    void changed();

private:
    LoadMode::Value m_loadState = LoadMode::Inactive;
    bool m_noMore = false;
    bool m_success = true;
    double m_pulledExtent = 0;
    EmitOncePerLoop m_notify;
};
