#pragma once

#include "common/widgets/focus_detector/focus_detector_state.h"

#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <limits>

// The visibility source around an exposable element or a scrolling list. It measures the part of
// its area that is on screen (inside the window and every clipping ancestor) at most once per
// `reportInterval` while the scene changes, and turns those fractions, the application's
// lifecycle and the ends of scrolling inside it into signals by `policy` (see FocusDetectorState).
// A scroll end of any Flickable inside it emits `scrollEnd`; enclosing detectors see it as well.
// Its timers are its own children, so nothing is emitted after it is gone.
class FocusDetector : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int policy READ policy WRITE setPolicy NOTIFY configChanged)
    Q_PROPERTY(int reportInterval READ reportInterval WRITE setReportInterval NOTIFY configChanged)
    Q_PROPERTY(int scrollEndDelay READ scrollEndDelay WRITE setScrollEndDelay NOTIFY configChanged)
    Q_PROPERTY(bool isVisible READ isVisibleNow NOTIFY stateChanged)
    Q_PROPERTY(bool isInForeground READ isInForeground NOTIFY stateChanged)
    Q_PROPERTY(double lastFraction READ lastFraction NOTIFY stateChanged)

public:
    explicit FocusDetector(QQuickItem *parent = nullptr);

    int policy() const { return int(m_state.policy); }
    void setPolicy(int policy);
    int reportInterval() const { return m_measure.interval(); }
    void setReportInterval(int ms);
    int scrollEndDelay() const { return m_settle.interval(); }
    void setScrollEndDelay(int ms);
    bool isVisibleNow() const { return m_state.isVisible; }
    bool isInForeground() const { return m_state.isInForeground; }
    double lastFraction() const { return m_lastFraction; }

    // Measures now and reports a fraction that differs from the last one.
    Q_INVOKABLE void measureNow();

Q_SIGNALS:
    void configChanged();
    void stateChanged();
    void focusLost();
    void visibilityGained();
    void visibilityLost();
    void scrollEnd();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private Q_SLOTS:
    void _onMovementEnded();
    void _onScrollableMoved();

private:
    void scheduleMeasure();
    void watchWindow();
    void scanScrollables();
    void watchScrollable(QQuickItem *flickable);
    double currentFraction() const;

    FocusDetectorState m_state;
    QTimer m_measure;
    QTimer m_settle;
    QTimer m_scan;
    double m_lastFraction = std::numeric_limits<double>::quiet_NaN();
    QPointer<QQuickWindow> m_window;
    QList<QMetaObject::Connection> m_windowConnections;
    QSet<QQuickItem *> m_scrollables;
};
