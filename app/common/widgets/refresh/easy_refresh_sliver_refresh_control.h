#pragma once

#include "refresh_modes.h"
#include "refresh_transitions.h"

#include <QObject>
#include <QPointer>

class EasyRefreshController;
class RefreshIndicatorHost;
class LinkHeaderNotifier;

// The refresh header's indicator: follows the pull, decides when a refresh starts and when it is
// over, and tells the engine whether the header holds its extent in the list.
class EasyRefreshSliverRefreshControl : public QObject
{
    Q_OBJECT

public:
    explicit EasyRefreshSliverRefreshControl(RefreshIndicatorHost *engine);

    // Lets `controller` end this header's refreshes.
    void bindController(EasyRefreshController *controller);

    // One layout pass with the extent the header is given; false when the header draws nothing
    // (a load runs and tasks are shared).
    bool layout(double maxExtent, LinkHeaderNotifier *link);
    void finishRefresh(bool success = true, bool noMore = false);

    void configure(double triggerDistance, double indicatorExtent, int completionDurationMs);
    RefreshMode::Value refreshState() const { return m_refreshState; }
    double pulledExtent() const { return m_pulledExtent; }
    bool hasLayoutExtent() const { return m_hasLayoutExtent; }
    bool hasRefreshTask() const { return m_refreshTask; }
    double indicatorExtent() const { return m_indicatorExtent; }

private:
    bool hasTask() const;
    RefreshMode::Value transitionNextState();
    void goToDone();
    void setRefreshTask(bool present);
    void startRefresh();
    void setLayoutExtent(bool value);

    RefreshIndicatorHost *m_engine;
    double m_triggerDistance = 70;
    double m_indicatorExtent = 70;
    int m_completionDurationMs = -1;

    RefreshMode::Value m_refreshState = RefreshMode::Inactive;
    bool m_refreshTask = false;
    double m_pulledExtent = 0;
    bool m_hasLayoutExtent = false;
    bool m_success = true;
    bool m_noMore = false;
};
