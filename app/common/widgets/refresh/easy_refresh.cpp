#include "easy_refresh.h"

#include "easy_refresh_controller.h"
#include "easy_refresh_sliver_load_control.h"
#include "easy_refresh_sliver_refresh_control.h"
#include "link_footer_notifier.h"
#include "link_header_notifier.h"
#include "refresh_transitions.h"

#include <limits>

EasyRefresh::EasyRefresh(QObject *parent)
    : RefreshIndicatorHost(parent)
{
    m_clock.setFrameCallback([this] { runFrame(); });
    m_clock.setTickCallback([this](qint64 now) { m_position.tick(now); });
}

EasyRefresh::~EasyRefresh() = default;

void EasyRefresh::initialize()
{
    if (m_initialized) {
        return;
    }
    m_initialized = true;
    if (m_controller) {
        m_controller->bindEasyRefreshState(this);
    }
    m_firstRefreshPending = m_firstRefresh;
    m_firstCallPending = m_firstRefresh;
    createPhysics();
    ensureIndicators();
    requestFrame();
    startFirstRefreshIfReady();
}

EasyRefreshController *EasyRefresh::controller() const
{
    return m_controller;
}

EasyRefreshSliverRefreshControl *EasyRefresh::headerControl() const
{
    return m_headerControl;
}

EasyRefreshSliverLoadControl *EasyRefresh::footerControl() const
{
    return m_footerControl;
}

void EasyRefresh::setHeaderLinkNotifier(LinkHeaderNotifier *n)
{
    m_headerLink = n;
}

void EasyRefresh::setFooterLinkNotifier(LinkFooterNotifier *n)
{
    m_footerLink = n;
}

void EasyRefresh::setManualClock(bool value)
{
    if (m_clock.isManual() != value) {
        m_clock.setManual(value);
        emit configChanged();
    }
}

void EasyRefresh::startFirstRefreshIfReady()
{
    // The first refresh waits for the first frame of a list that has a size.
    if (!m_firstCallPending || !m_initialized || m_viewportHeight <= 0) {
        return;
    }
    m_firstCallPending = false;
    postFrame(this, [this] { callRefresh(400); });
    requestFrame();
}

void EasyRefresh::ensureIndicators()
{
    if (!m_initialized) {
        return;
    }
    // An indicator binds its finish operations into the controller once, when it is created.
    if (m_refreshEnabled && !m_headerControl) {
        m_headerControl = new EasyRefreshSliverRefreshControl(this);
    } else if (!m_refreshEnabled && m_headerControl) {
        delete m_headerControl.data();
    }
    if (m_loadEnabled && !m_footerControl) {
        m_footerControl = new EasyRefreshSliverLoadControl(this);
    } else if (!m_loadEnabled && m_footerControl) {
        delete m_footerControl.data();
    }
}

void EasyRefresh::createPhysics()
{
    BouncingSettings settings;
    settings.top = m_refreshEnabled ? true : (m_headerGiven ? true : m_topBouncing);
    settings.bottom = m_footerAllowOverScroll;
    m_position.setBouncing(settings);
}

void EasyRefresh::relayoutOnConfig()
{
    emit configChanged();
    requestFrame();
}

void EasyRefresh::setController(EasyRefreshController *controller)
{
    if (m_controller == controller) {
        return;
    }
    // The owner's view model often arrives after the list is built: the indicators follow the
    // controller they are given now, or its finish calls would never reach them and a refresh
    // would never end. The former controller lets go of this list.
    if (m_controller && m_initialized) {
        m_controller->release(this);
        m_controller->release(m_headerControl);
        m_controller->release(m_footerControl);
    }
    m_controller = controller;
    if (m_initialized && controller) {
        controller->bindEasyRefreshState(this);
        if (m_headerControl) {
            m_headerControl->bindController(controller);
        }
        if (m_footerControl) {
            m_footerControl->bindController(controller);
        }
    }
    emit configChanged();
}

void EasyRefresh::setRefreshEnabled(bool value)
{
    if (m_refreshEnabled == value) {
        return;
    }
    m_refreshEnabled = value;
    if (m_initialized) {
        createPhysics();
    }
    ensureIndicators();
    relayoutOnConfig();
}

void EasyRefresh::setLoadEnabled(bool value)
{
    if (m_loadEnabled == value) {
        return;
    }
    m_loadEnabled = value;
    if (m_initialized) {
        createPhysics();
    }
    ensureIndicators();
    relayoutOnConfig();
}

void EasyRefresh::setHeaderGiven(bool value)
{
    if (m_headerGiven == value) {
        return;
    }
    m_headerGiven = value;
    if (m_initialized) {
        createPhysics();
    }
    relayoutOnConfig();
}

void EasyRefresh::setTopBouncing(bool value)
{
    if (m_topBouncing == value) {
        return;
    }
    m_topBouncing = value;
    if (m_initialized) {
        createPhysics();
    }
    relayoutOnConfig();
}

void EasyRefresh::setFooterAllowOverScroll(bool value)
{
    if (m_footerAllowOverScroll == value) {
        return;
    }
    m_footerAllowOverScroll = value;
    if (m_initialized) {
        createPhysics();
    }
    relayoutOnConfig();
}

void EasyRefresh::setHasFirstRefreshView(bool value)
{
    if (m_hasFirstRefreshView != value) {
        m_hasFirstRefreshView = value;
        relayoutOnConfig();
    }
}

void EasyRefresh::setHasEmptyView(bool value)
{
    if (m_hasEmptyView != value) {
        m_hasEmptyView = value;
        relayoutOnConfig();
    }
}

void EasyRefresh::setHeaderExtent(double value)
{
    if (m_headerExtent != value) {
        m_headerExtent = value;
        relayoutOnConfig();
    }
}

void EasyRefresh::setTriggerDistance(double value)
{
    if (m_triggerDistance != value) {
        m_triggerDistance = value;
        relayoutOnConfig();
    }
}

void EasyRefresh::setFooterExtent(double value)
{
    if (m_footerExtent != value) {
        m_footerExtent = value;
        relayoutOnConfig();
    }
}

void EasyRefresh::setViewportWidth(double value)
{
    if (m_viewportWidth != value) {
        m_viewportWidth = value;
        relayoutOnConfig();
    }
}

void EasyRefresh::setViewportHeight(double value)
{
    if (m_viewportHeight != value) {
        m_viewportHeight = value;
        m_position.setViewportDimension(value);
        relayoutOnConfig();
        startFirstRefreshIfReady();
    }
}

void EasyRefresh::setItemsExtent(double value)
{
    if (m_itemsExtent != value) {
        const bool shrank = value < m_itemsExtent;
        m_itemsExtent = value;
        relayoutOnConfig();
        if (!shrank) {
            m_rowsRemoved = false;
        } else if (m_rowsRemoved) {
            loadWhenShort();
        }
    }
}

void EasyRefresh::rowsRemoved()
{
    m_rowsRemoved = true;
    loadWhenShort();
}

void EasyRefresh::wheelPastEnd()
{
    // A finger pulls a short list up past its end to load more; a wheel cannot move such a list at
    // all, so without this a first page shorter than the window would be all a mouse ever reaches.
    loadWhenShort();
}

void EasyRefresh::loadWhenShort()
{
    // Rows taken out (deleted by the user) can leave the rest short of the viewport: no scroll and
    // no wheel reaches the footer then, so the next page is asked for at once. An emptied list
    // shows its empty view instead, and the footer decides nothing when there is no more.
    if (!m_loadEnabled || !m_footerControl || m_itemsExtent <= 0 || m_itemsExtent >= m_viewportHeight
        || emptyVisible()) {
        return;
    }
    m_footerControl->infiniteLoad();
    // The load starts on the next frame, and a list at rest asks for none by itself.
    requestFrame();
}

bool EasyRefresh::emptyVisible() const
{
    return m_hasEmptyView && !(m_firstRefreshPending && m_hasFirstRefreshView);
}

bool EasyRefresh::firstRefreshCovering() const
{
    // The first-refresh view covers the list once its header has been pulled past 30 beyond its
    // trigger and while it is armed or refreshing.
    if (!(m_firstRefreshPending && m_hasFirstRefreshView) || !m_headerControl || !geometry().headerVisible) {
        return false;
    }
    const auto state = m_headerControl->refreshState();
    return (state == RefreshMode::Armed || state == RefreshMode::Refresh)
        && m_headerControl->pulledExtent() > headerConfig().triggerDistance + 30;
}

int EasyRefresh::refreshState() const
{
    return m_headerControl ? m_headerControl->refreshState() : RefreshMode::Inactive;
}

int EasyRefresh::loadState() const
{
    return m_footerControl ? m_footerControl->loadState() : LoadMode::Inactive;
}

EasyRefresh::HeaderConfig EasyRefresh::headerConfig() const
{
    HeaderConfig config;
    if (m_firstRefreshPending && m_hasFirstRefreshView) {
        config.extent = std::numeric_limits<double>::infinity();
        config.triggerDistance = 60;
        config.headerFloat = true;
        config.completionDurationMs = -1;
        return config;
    }
    config.extent = m_headerExtent;
    config.triggerDistance = m_triggerDistance;
    config.completionDurationMs = m_completionDuration;
    return config;
}

void EasyRefresh::setTaskState(const TaskState &state)
{
    m_task = state;
    emit taskStateChanged();
    onTaskStateChanged();
}

void EasyRefresh::onTaskStateChanged()
{
    // The first refresh is over: back to the top, and the normal header takes over.
    if (m_firstRefreshPending && !m_task.refreshing) {
        const bool wasRunning = m_headerControl && m_headerControl->hasRefreshTask();
        if (!wasRunning) {
            m_firstRefreshPending = false;
            jumpTo(0);
            requestFrame();
        }
    }
}

void EasyRefresh::setCallRefreshFlag(bool value)
{
    if (m_callRefresh != value) {
        m_callRefresh = value;
        emit callRefreshChanged(value);
    }
}

void EasyRefresh::setCallLoadFlag(bool value)
{
    if (m_callLoad != value) {
        m_callLoad = value;
        emit callLoadChanged(value);
    }
}

// ---- frames ----------------------------------------------------------------------------------

void EasyRefresh::postFrame(QObject *context, std::function<void()> callback)
{
    m_clock.postFrame(context, std::move(callback));
}

void EasyRefresh::scheduleAfter(int ms, QObject *context, std::function<void()> callback)
{
    m_clock.scheduleAfter(ms, context, std::move(callback));
}

void EasyRefresh::pump()
{
    m_clock.pump();
}

void EasyRefresh::advance(int ms)
{
    m_clock.advance(ms);
}

void EasyRefresh::runFrame()
{
    if (!m_initialized) {
        return;
    }
    m_clock.setInLayout(true);
    layoutPass();
    m_clock.setInLayout(false);
    emit geometryChanged();
    m_clock.runPostFrame();
    m_position.settle();
}

void EasyRefresh::layoutPass()
{
    RefreshLayoutInput in;
    in.header = headerConfig();
    in.viewportWidth = m_viewportWidth;
    in.viewportHeight = m_viewportHeight;
    in.itemsExtent = m_itemsExtent;
    in.footerExtent = m_footerExtent;
    in.footerTriggerDistance = m_footerTriggerDistance;
    in.emptyVisible = [this] { return emptyVisible(); };
    in.headerControl = m_refreshEnabled ? m_headerControl.data() : nullptr;
    in.footerControl = m_loadEnabled ? m_footerControl.data() : nullptr;
    in.headerLink = m_headerLink;
    in.footerLink = m_footerLink;
    double maxScrollExtent = m_layout.run(in);

    // New dimensions: keep the offset (a finished load's new rows must not move the list).
    TaskState task = m_task;
    m_position.applyNewDimensions(maxScrollExtent, task);
    // A list held at its end goes to its new end in this same frame: laid out once more there, it
    // is never placed where its end was.
    if (m_position.followHeldEnd()) {
        maxScrollExtent = m_layout.run(in);
        m_position.applyNewDimensions(maxScrollExtent, task);
    }
    if (task.callFinishLoad != m_task.callFinishLoad) {
        m_task = task;
        emit taskStateChanged();
    }
}

// ---- input -----------------------------------------------------------------------------------

void EasyRefresh::dragStart()
{
    if (!m_initialized) {
        return;
    }
    m_position.dragStart();
}

void EasyRefresh::dragUpdate(double fingerDelta)
{
    m_position.dragUpdate(fingerDelta);
}

void EasyRefresh::dragEnd(double fingerVelocity)
{
    m_position.dragEnd(fingerVelocity);
}

void EasyRefresh::scrollBy(double delta)
{
    if (!m_initialized) {
        return;
    }
    m_position.scrollBy(delta);
}

void EasyRefresh::jumpTo(double offset)
{
    m_position.jumpTo(offset);
}

void EasyRefresh::contentStartMoved(double delta)
{
    if (!m_initialized) {
        return;
    }
    m_position.followContent(-delta);
}

void EasyRefresh::animateTo(double offset, int durationMs)
{
    m_position.animateTo(offset, durationMs);
}

void EasyRefresh::holdEnd()
{
    if (!m_initialized) {
        return;
    }
    m_position.holdEnd();
}

void EasyRefresh::callRefresh(int duration)
{
    // Needs a list with a size, and never interrupts a refresh that runs.
    if (!m_initialized || m_viewportHeight <= 0 || m_task.refreshing) {
        return;
    }
    setCallRefreshFlag(true);
    m_position.animateTo(-0.0001, duration - 100, [this] {
        const double target = -(headerConfig().triggerDistance + 30);
        m_position.animateTo(target, 100);
    });
}
