#pragma once

#include "bouncing_simulation.h"
#include "easy_refresh_controller.h"
#include "easy_refresh_physics.h"
#include "easy_refresh_sliver_load_control.h"
#include "easy_refresh_sliver_refresh_control.h"
#include "link_footer_notifier.h"
#include "link_header_notifier.h"
#include "task_state.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <vector>

// The engine behind every list that can be pulled down to refresh and pulled up to load more.
// It owns the scroll position of the list (offset 0 = list top; negative = pulled past the top),
// the shared task state, the physics and the header and footer indicators, and publishes where
// the view puts the header, the list, the empty view and the footer. The QML list wrapper only
// feeds it sizes and finger moves and binds to what it publishes.
//
// Work that must follow a layout pass (starting a refresh or a load, the indicators' deferred
// steps) runs in a post-frame queue; passes are coalesced on the event loop. Tests switch on the
// manual clock and drive time with advance().
class EasyRefresh : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    Q_PROPERTY(EasyRefreshController *controller READ controller WRITE setController NOTIFY configChanged)
    Q_PROPERTY(bool refreshEnabled MEMBER m_refreshEnabled WRITE setRefreshEnabled NOTIFY configChanged)
    Q_PROPERTY(bool loadEnabled MEMBER m_loadEnabled WRITE setLoadEnabled NOTIFY configChanged)
    Q_PROPERTY(bool headerGiven MEMBER m_headerGiven WRITE setHeaderGiven NOTIFY configChanged)
    Q_PROPERTY(bool topBouncing MEMBER m_topBouncing WRITE setTopBouncing NOTIFY configChanged)
    Q_PROPERTY(
        bool footerAllowOverScroll MEMBER m_footerAllowOverScroll WRITE setFooterAllowOverScroll NOTIFY configChanged)
    Q_PROPERTY(bool taskIndependence MEMBER m_taskIndependence NOTIFY configChanged)
    Q_PROPERTY(bool firstRefresh MEMBER m_firstRefresh NOTIFY configChanged)
    Q_PROPERTY(bool hasFirstRefreshView MEMBER m_hasFirstRefreshView WRITE setHasFirstRefreshView NOTIFY configChanged)
    Q_PROPERTY(bool hasEmptyView MEMBER m_hasEmptyView WRITE setHasEmptyView NOTIFY configChanged)
    Q_PROPERTY(double headerExtent MEMBER m_headerExtent WRITE setHeaderExtent NOTIFY configChanged)
    Q_PROPERTY(double triggerDistance MEMBER m_triggerDistance WRITE setTriggerDistance NOTIFY configChanged)
    Q_PROPERTY(int completionDuration MEMBER m_completionDuration NOTIFY configChanged)
    Q_PROPERTY(double footerExtent MEMBER m_footerExtent WRITE setFooterExtent NOTIFY configChanged)
    Q_PROPERTY(double footerTriggerDistance MEMBER m_footerTriggerDistance NOTIFY configChanged)
    Q_PROPERTY(double viewportWidth MEMBER m_viewportWidth WRITE setViewportWidth NOTIFY configChanged)
    Q_PROPERTY(double viewportHeight MEMBER m_viewportHeight WRITE setViewportHeight NOTIFY configChanged)
    Q_PROPERTY(double itemsExtent MEMBER m_itemsExtent WRITE setItemsExtent NOTIFY configChanged)
    Q_PROPERTY(LinkHeaderNotifier *headerLinkNotifier MEMBER m_headerLink NOTIFY configChanged)
    Q_PROPERTY(LinkFooterNotifier *footerLinkNotifier MEMBER m_footerLink NOTIFY configChanged)
    Q_PROPERTY(bool manualClock MEMBER m_manualClock NOTIFY configChanged)

    Q_PROPERTY(double pixels READ pixels NOTIFY geometryChanged)
    Q_PROPERTY(double maxScrollExtent READ maxScrollExtent NOTIFY geometryChanged)
    Q_PROPERTY(bool headerVisible READ headerVisible NOTIFY geometryChanged)
    Q_PROPERTY(double headerTop READ headerTop NOTIFY geometryChanged)
    Q_PROPERTY(double headerPulledExtent READ headerPulledExtent NOTIFY geometryChanged)
    Q_PROPERTY(double listY READ listY NOTIFY geometryChanged)
    Q_PROPERTY(double listContentOffset READ listContentOffset NOTIFY geometryChanged)
    Q_PROPERTY(bool emptyVisible READ emptyVisible NOTIFY geometryChanged)
    Q_PROPERTY(double emptyTop READ emptyTop NOTIFY geometryChanged)
    Q_PROPERTY(double emptyExtent READ emptyExtent NOTIFY geometryChanged)
    Q_PROPERTY(bool footerVisible READ footerVisible NOTIFY geometryChanged)
    Q_PROPERTY(double footerTop READ footerTop NOTIFY geometryChanged)
    Q_PROPERTY(double footerHeight READ footerHeight NOTIFY geometryChanged)
    Q_PROPERTY(bool firstRefreshPending READ firstRefreshPending NOTIFY geometryChanged)
    Q_PROPERTY(bool firstRefreshCovering READ firstRefreshCovering NOTIFY geometryChanged)
    Q_PROPERTY(int refreshState READ refreshState NOTIFY geometryChanged)
    Q_PROPERTY(int loadState READ loadState NOTIFY geometryChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY geometryChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY geometryChanged)

public:
    explicit EasyRefresh(QObject *parent = nullptr);
    ~EasyRefresh() override;

    void classBegin() override { }
    void componentComplete() override { initialize(); }
    // Binds the controller and schedules the first refresh; QML calls it once the component is
    // complete, C++ users once they have configured the engine.
    void initialize();

    // Finger input: a drag moves the list by the physics; the release flings it.
    Q_INVOKABLE void dragStart();
    Q_INVOKABLE void dragUpdate(double fingerDelta);
    Q_INVOKABLE void dragEnd(double fingerVelocity);
    // Wheel input: scrolls within the range only.
    Q_INVOKABLE void scrollBy(double delta);
    Q_INVOKABLE void jumpTo(double offset);
    Q_INVOKABLE void animateTo(double offset, int durationMs);
    // Programmatic refresh: pulls the list open past the trigger in two linear legs.
    Q_INVOKABLE void callRefresh(int duration = 400);
    // Manual clock: moves time on and runs the frames it produces.
    Q_INVOKABLE void advance(int ms);
    // Runs pending layout passes now.
    Q_INVOKABLE void pump();

    EasyRefreshController *controller() const { return m_controller; }
    void setController(EasyRefreshController *controller);
    void setRefreshEnabled(bool value);
    void setLoadEnabled(bool value);
    void setHeaderGiven(bool value);
    void setTopBouncing(bool value);
    void setFooterAllowOverScroll(bool value);
    void setHasFirstRefreshView(bool value);
    void setHasEmptyView(bool value);
    void setHeaderExtent(double value);
    void setTriggerDistance(double value);
    void setFooterExtent(double value);
    void setViewportWidth(double value);
    void setViewportHeight(double value);
    void setItemsExtent(double value);
    void setTaskIndependence(bool value) { m_taskIndependence = value; }
    void setFirstRefresh(bool value) { m_firstRefresh = value; }
    void setManualClock(bool value) { m_manualClock = value; }
    void setCompletionDuration(int ms) { m_completionDuration = ms; }
    void setHeaderLinkNotifier(LinkHeaderNotifier *n) { m_headerLink = n; }
    void setFooterLinkNotifier(LinkFooterNotifier *n) { m_footerLink = n; }

    double pixels() const { return m_pixels; }
    double maxScrollExtent() const { return m_maxScrollExtent; }
    bool headerVisible() const { return m_headerVisible; }
    double headerTop() const { return m_headerTop; }
    double headerPulledExtent() const { return m_headerPulledExtent; }
    double listY() const { return m_listY; }
    double listContentOffset() const { return m_listContentOffset; }
    bool emptyVisible() const;
    double emptyTop() const { return m_emptyTop; }
    double emptyExtent() const { return m_emptyExtent; }
    bool footerVisible() const { return m_footerVisible; }
    double footerTop() const { return m_footerTop; }
    double footerHeight() const { return m_footerHeight; }
    bool firstRefreshPending() const { return m_firstRefreshPending; }
    bool firstRefreshCovering() const;
    int refreshState() const;
    int loadState() const;
    bool refreshing() const { return m_task.refreshing; }
    bool loading() const { return m_task.loading; }
    bool focus() const { return m_focus; }
    BouncingSettings bouncing() const { return m_bouncing; }
    double extraExtent() const { return m_extraExtent; }

    // Shared with the header and footer indicators.
    const TaskState &taskState() const { return m_task; }
    void setTaskState(const TaskState &state);
    bool callRefreshFlag() const { return m_callRefresh; }
    void setCallRefreshFlag(bool value);
    bool callLoadFlag() const { return m_callLoad; }
    void setCallLoadFlag(bool value);
    bool isTaskIndependent() const { return m_taskIndependence; }
    bool isRefreshEnabled() const { return m_refreshEnabled; }
    bool isLoadEnabled() const { return m_loadEnabled; }
    bool frameInProgress() const { return m_inFrame; }
    void requestFrame();
    void postFrame(QObject *context, std::function<void()> callback);
    void scheduleAfter(int ms, QObject *context, std::function<void()> callback);
    EasyRefreshSliverRefreshControl *headerControl() const { return m_headerControl; }
    EasyRefreshSliverLoadControl *footerControl() const { return m_footerControl; }

    // The header in use: the first-refresh header while a first refresh with its own view runs.
    struct HeaderConfig {
        double extent = 70;
        double triggerDistance = 70;
        bool headerFloat = false;
        int completionDurationMs = -1;
    };
    HeaderConfig headerConfig() const;

signals:
    void configChanged();
    void geometryChanged();
    void taskStateChanged();
    void callRefreshChanged(bool value);
    void callLoadChanged(bool value);
    // The refresh or load action: the owner starts its request and ends it through the controller.
    void refreshRequested();
    void loadRequested();

private:
    enum class Activity { Idle, Drag, Ballistic, Driven };

    void runFrame();
    void layoutPass();
    void runPostFrame();
    void ensureIndicators();
    void createPhysics();
    ScrollMetrics metrics() const;
    double setPixels(double value);
    void correctBy(double correction);
    void beginActivity(Activity next);
    void goIdle() { beginActivity(Activity::Idle); }
    void goBallistic(double velocity);
    void animateTo(double offset, int durationMs, std::function<void()> onEnd);
    void tick(qint64 now);
    void updateTicker();
    void runDueTimers();
    qint64 now() const;
    void onTaskStateChanged();
    void startFirstRefreshIfReady();
    void relayoutOnConfig();

    // Configuration.
    QPointer<EasyRefreshController> m_controller;
    bool m_refreshEnabled = true;
    bool m_loadEnabled = true;
    bool m_headerGiven = false;
    bool m_topBouncing = true;
    bool m_footerAllowOverScroll = true;
    bool m_taskIndependence = false;
    bool m_firstRefresh = false;
    bool m_hasFirstRefreshView = false;
    bool m_hasEmptyView = false;
    double m_headerExtent = 70;
    double m_triggerDistance = 70;
    int m_completionDuration = -1;
    double m_footerExtent = 60;
    double m_footerTriggerDistance = 70;
    double m_viewportWidth = 0;
    double m_viewportHeight = 0;
    double m_itemsExtent = 0;
    QPointer<LinkHeaderNotifier> m_headerLink;
    QPointer<LinkFooterNotifier> m_footerLink;
    bool m_manualClock = false;

    // Shared state.
    bool m_initialized = false;
    bool m_focus = false;
    TaskState m_task;
    bool m_callRefresh = false;
    bool m_callLoad = false;
    BouncingSettings m_bouncing;
    double m_extraExtent = 0;
    EasyRefreshPhysics m_physics;
    bool m_firstRefreshPending = false;
    bool m_firstCallPending = false;
    QPointer<EasyRefreshSliverRefreshControl> m_headerControl;
    QPointer<EasyRefreshSliverLoadControl> m_footerControl;

    // Scroll position and what the last layout pass published.
    double m_pixels = 0;
    double m_minScrollExtent = 0;
    double m_maxScrollExtent = 0;
    double m_appliedHeaderExtent = 0;
    bool m_infiniteLoadTriggered = false;
    double m_emptyMeasuredWidth = -1;
    double m_emptyExtent = 0;
    bool m_headerVisible = false;
    double m_headerTop = 0;
    double m_headerPulledExtent = 0;
    double m_listY = 0;
    double m_listContentOffset = 0;
    double m_emptyTop = 0;
    bool m_footerVisible = false;
    double m_footerTop = 0;
    double m_footerHeight = 0;

    // Activities and time.
    Activity m_activity = Activity::Idle;
    BouncingSimulation m_simulation;
    qint64 m_activityStart = 0;
    double m_drivenFrom = 0;
    double m_drivenTo = 0;
    int m_drivenDuration = 0;
    std::function<void()> m_drivenOnEnd;
    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_manualNow = 0;
    bool m_inFrame = false;
    bool m_frameScheduled = false;
    struct Deferred {
        QPointer<QObject> context;
        std::function<void()> callback;
        qint64 due = 0;
    };
    std::vector<Deferred> m_postFrame;
    std::vector<Deferred> m_timers;
};
