#pragma once

#include "refresh_modes.h"
#include "refresh_transitions.h"

#include <QObject>

class EasyRefreshController;
class RefreshIndicatorHost;
class LinkFooterNotifier;

// The load-more footer's indicator: starts a load when the footer comes into view or is pulled
// past its trigger, and ends it when the owner calls finishLoad.
class EasyRefreshSliverLoadControl : public QObject
{
    Q_OBJECT

public:
    explicit EasyRefreshSliverLoadControl(RefreshIndicatorHost *engine);

    // Lets `controller` end this footer's loads and reset its no-more state.
    void bindController(EasyRefreshController *controller);

    // One layout pass with the box's maximum extent and the empty extent below short content;
    // false when the footer draws nothing.
    bool layout(double maxExtent, double extraExtent, LinkFooterNotifier *link);
    void infiniteLoad();
    void finishLoad(bool success = true, bool noMore = false);
    void resetLoadState();

    void configure(double triggerDistance, double indicatorExtent);
    LoadMode::Value loadState() const { return m_loadState; }
    double pulledExtent() const { return m_pulledExtent; }
    bool noMore() const { return m_noMore; }
    bool success() const { return m_success; }
    bool hasLoadTask() const { return m_loadTask; }
    bool hasLayoutExtent() const { return m_hasLayoutExtent; }

private:
    bool hasTask() const;
    LoadMode::Value transitionNextState();
    void goToDone();
    void setLoadTask(bool present);
    void startLoad(bool fromInfiniteLoad);

    RefreshIndicatorHost *m_engine;
    double m_triggerDistance = 70;
    double m_indicatorExtent = 60;

    LoadMode::Value m_loadState = LoadMode::Inactive;
    bool m_loadTask = false;
    double m_pulledExtent = 0;
    bool m_hasLayoutExtent = false;
    bool m_success = true;
    bool m_noMore = false;
};
