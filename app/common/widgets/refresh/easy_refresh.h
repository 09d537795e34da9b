#pragma once

#include "refresh_frame_clock.h"
#include "refresh_indicator_host.h"
#include "refresh_layout_pass.h"
#include "refresh_scroll_position.h"
#include "task_state.h"

#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <functional>

class EasyRefreshController;
class EasyRefreshSliverLoadControl;
class EasyRefreshSliverRefreshControl;
class LinkFooterNotifier;
class LinkHeaderNotifier;

// The engine behind every list that can be pulled down to refresh and pulled up to load more.
// It owns the scroll position of the list (offset 0 = list top; negative = pulled past the top),
// the shared task state, the physics and the header and footer indicators, and publishes where
// the view puts the header, the list, the empty view and the footer. The QML list wrapper only
// feeds it sizes and finger moves and binds to what it publishes.
//
// The work is split by concern: the frame clock (coalesced passes, the post-frame queue, delayed
// steps, the manual clock tests drive with advance()), the scroll position and its motion, and the
// layout pass. The header and footer indicators see the engine only as a RefreshIndicatorHost.
class EasyRefresh : public RefreshIndicatorHost, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_MOC_INCLUDE("common/widgets/refresh/easy_refresh_controller.h")
    Q_MOC_INCLUDE("common/widgets/refresh/link_footer_notifier.h")
    Q_MOC_INCLUDE("common/widgets/refresh/link_header_notifier.h")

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
    Q_PROPERTY(bool manualClock READ manualClock WRITE setManualClock NOTIFY configChanged)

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
    // The list lost rows (a delete): once they are gone from its extent, the next page is asked
    // for if the rest no longer fills the viewport.
    Q_INVOKABLE void rowsRemoved();
    // A wheel turned towards the end: over a list shorter than its viewport it asks for the next page.
    Q_INVOKABLE void wheelPastEnd();
    // The list view moved the estimated start of its content by `delta` while the rows on the
    // screen stayed (rows of other heights were built or released beyond the viewport): the offset
    // follows, so the list neither jumps nor loses its end.
    Q_INVOKABLE void contentStartMoved(double delta);
    Q_INVOKABLE void animateTo(double offset, int durationMs);
    // The list at its end, held there while its extent changes (a list shown again whose rows grow
    // back over the next frames) until anything moves it.
    Q_INVOKABLE void holdEnd();
    // The rows are no longer those the held end was the end of (rows came or went, a load's page
    // among them): what shows stays, and the new rows follow below.
    Q_INVOKABLE void releaseEnd() { m_position.releaseEnd(); }
    // Programmatic refresh: pulls the list open past the trigger in two linear legs.
    Q_INVOKABLE void callRefresh(int duration = 400);
    // Manual clock: moves time on and runs the frames it produces.
    Q_INVOKABLE void advance(int ms);
    // Runs pending layout passes now.
    Q_INVOKABLE void pump();

    EasyRefreshController *controller() const override;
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
    void setFirstRefresh(bool value) { m_firstRefresh = value; }
    bool manualClock() const { return m_clock.isManual(); }
    void setManualClock(bool value);
    void setCompletionDuration(int ms) { m_completionDuration = ms; }
    void setHeaderLinkNotifier(LinkHeaderNotifier *n);
    void setFooterLinkNotifier(LinkFooterNotifier *n);

    double pixels() const { return m_position.pixels(); }
    double maxScrollExtent() const { return m_position.maxScrollExtent(); }
    bool headerVisible() const { return geometry().headerVisible; }
    double headerTop() const { return geometry().headerTop; }
    double headerPulledExtent() const { return geometry().headerPulledExtent; }
    double listY() const { return geometry().listY; }
    double listContentOffset() const { return geometry().listContentOffset; }
    bool emptyVisible() const;
    double emptyTop() const { return geometry().emptyTop; }
    double emptyExtent() const { return geometry().emptyExtent; }
    bool footerVisible() const { return geometry().footerVisible; }
    double footerTop() const { return geometry().footerTop; }
    double footerHeight() const { return geometry().footerHeight; }
    bool firstRefreshPending() const { return m_firstRefreshPending; }
    bool firstRefreshCovering() const;
    int refreshState() const;
    int loadState() const;
    bool refreshing() const { return m_task.refreshing; }
    bool loading() const { return m_task.loading; }
    bool endHeld() const { return m_position.endHeld(); }
    BouncingSettings bouncing() const { return m_position.bouncing(); }
    double extraExtent() const { return m_position.extraExtent(); }

    // RefreshIndicatorHost: shared with the header and footer indicators.
    const TaskState &taskState() const override { return m_task; }
    void setTaskState(const TaskState &state) override;
    bool callRefreshFlag() const override { return m_callRefresh; }
    void setCallRefreshFlag(bool value) override;
    bool callLoadFlag() const override { return m_callLoad; }
    void setCallLoadFlag(bool value) override;
    bool isTaskIndependent() const override { return m_taskIndependence; }
    bool isRefreshEnabled() const override { return m_refreshEnabled; }
    bool isLoadEnabled() const override { return m_loadEnabled; }
    bool focus() const override { return m_position.focus(); }
    bool frameInProgress() const override { return m_clock.inLayout(); }
    void requestFrame() override { m_clock.requestFrame(); }
    void postFrame(QObject *context, std::function<void()> callback) override;
    void scheduleAfter(int ms, QObject *context, std::function<void()> callback) override;
    EasyRefreshSliverRefreshControl *headerControl() const;
    EasyRefreshSliverLoadControl *footerControl() const;

    using HeaderConfig = RefreshHeaderConfig;
    HeaderConfig headerConfig() const;

signals:
    void configChanged();
    void geometryChanged();

private:
    const RefreshGeometry &geometry() const { return m_layout.geometry(); }
    void runFrame();
    void layoutPass();
    void ensureIndicators();
    void createPhysics();
    void onTaskStateChanged();
    void startFirstRefreshIfReady();
    void relayoutOnConfig();
    // Asks for the next page when the rows no longer fill the viewport.
    void loadWhenShort();
    bool m_rowsRemoved = false;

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

    // Shared state.
    bool m_initialized = false;
    TaskState m_task;
    bool m_callRefresh = false;
    bool m_callLoad = false;
    bool m_firstRefreshPending = false;
    bool m_firstCallPending = false;
    QPointer<EasyRefreshSliverRefreshControl> m_headerControl;
    QPointer<EasyRefreshSliverLoadControl> m_footerControl;

    RefreshFrameClock m_clock;
    RefreshScrollPosition m_position { m_clock };
    RefreshLayoutPass m_layout { m_clock, m_position };
};
