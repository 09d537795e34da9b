#include "easy_refresh.h"

#include "easy_refresh_controller.h"
#include "easy_refresh_sliver_load_control.h"
#include "easy_refresh_sliver_refresh_control.h"
#include "link_footer_notifier.h"
#include "link_header_notifier.h"
#include "refresh_transitions.h"

#include <QMetaObject>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr int kFrameMs = 16;
constexpr double kCacheExtent = 200;
constexpr int kMaxFramesPerPump = 32;
} // namespace

EasyRefresh::EasyRefresh(QObject *parent)
    : QObject(parent)
{
    m_clock.start();
    m_ticker.setInterval(kFrameMs);
    connect(&m_ticker, &QTimer::timeout, this, [this] {
        tick(now());
        runFrame();
    });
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
        m_appliedHeaderExtent = 0;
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
    m_bouncing = settings;
    m_physics = EasyRefreshPhysics();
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
    m_controller = controller;
    // A new controller gets the state; the indicators stay bound to the first one.
    if (m_initialized && controller) {
        controller->bindEasyRefreshState(this);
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
        relayoutOnConfig();
        startFirstRefreshIfReady();
    }
}

void EasyRefresh::setItemsExtent(double value)
{
    if (m_itemsExtent != value) {
        m_itemsExtent = value;
        relayoutOnConfig();
    }
}

bool EasyRefresh::emptyVisible() const
{
    return m_hasEmptyView && !(m_firstRefreshPending && m_hasFirstRefreshView);
}

bool EasyRefresh::firstRefreshCovering() const
{
    // The first-refresh view covers the list once its header has been pulled past 30 beyond its
    // trigger and while it is armed or refreshing.
    if (!(m_firstRefreshPending && m_hasFirstRefreshView) || !m_headerControl || !m_headerVisible) {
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

qint64 EasyRefresh::now() const
{
    return m_manualClock ? m_manualNow : m_clock.elapsed();
}

void EasyRefresh::requestFrame()
{
    if (m_frameScheduled) {
        return;
    }
    m_frameScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_frameScheduled) {
                runFrame();
            }
        },
        Qt::QueuedConnection);
}

void EasyRefresh::postFrame(QObject *context, std::function<void()> callback)
{
    m_postFrame.push_back({ context, std::move(callback), 0 });
}

void EasyRefresh::scheduleAfter(int ms, QObject *context, std::function<void()> callback)
{
    m_timers.push_back({ context, std::move(callback), now() + ms });
    if (!m_manualClock) {
        QTimer::singleShot(ms, this, [this] { runDueTimers(); });
    }
}

void EasyRefresh::runDueTimers()
{
    const qint64 t = now();
    std::vector<Deferred> due;
    auto it = std::partition(m_timers.begin(), m_timers.end(), [t](const Deferred &d) { return d.due > t; });
    due.assign(std::make_move_iterator(it), std::make_move_iterator(m_timers.end()));
    m_timers.erase(it, m_timers.end());
    for (auto &d : due) {
        if (d.context) {
            d.callback();
        }
    }
}

void EasyRefresh::pump()
{
    for (int i = 0; i < kMaxFramesPerPump && (m_frameScheduled || !m_postFrame.empty()); ++i) {
        runFrame();
    }
}

void EasyRefresh::runFrame()
{
    m_frameScheduled = false;
    if (!m_initialized) {
        return;
    }
    m_inFrame = true;
    layoutPass();
    m_inFrame = false;
    emit geometryChanged();
    runPostFrame();
    // A list left outside its range with nothing moving it springs back.
    if (m_activity == Activity::Idle && (m_pixels < m_minScrollExtent || m_pixels > m_maxScrollExtent)) {
        goBallistic(0);
    }
}

void EasyRefresh::runPostFrame()
{
    std::vector<Deferred> callbacks;
    callbacks.swap(m_postFrame);
    for (auto &d : callbacks) {
        if (d.context) {
            d.callback();
        }
    }
}

void EasyRefresh::layoutPass()
{
    const HeaderConfig config = headerConfig();
    const double viewport = m_viewportHeight;
    double headerScrollExtent = 0;

    // Header segment.
    m_headerVisible = false;
    m_headerPulledExtent = 0;
    if (m_headerControl && m_refreshEnabled) {
        m_headerControl->configure(config.triggerDistance, config.extent, config.completionDurationMs);
        const double layoutExtent = m_headerControl->hasLayoutExtent() ? config.extent : 0;
        if (!config.headerFloat) {
            // Gaining or losing the held extent moves the offset with it, so the content stays put.
            if (layoutExtent != m_appliedHeaderExtent) {
                const double correction = layoutExtent - m_appliedHeaderExtent;
                m_appliedHeaderExtent = layoutExtent;
                correctBy(correction);
            }
            headerScrollExtent = m_appliedHeaderExtent;
        }
        const double pull = m_pixels < 0 ? -m_pixels : 0;
        const bool active = m_pixels < 0 || layoutExtent > 0;
        double childMax = 0;
        if (!config.headerFloat) {
            childMax = layoutExtent + pull;
        } else if (!m_headerControl->hasLayoutExtent() || config.extent < pull) {
            childMax = pull;
        } else {
            childMax = std::isinf(config.extent) ? viewport : config.extent;
        }
        const bool built = m_headerControl->layout(childMax, m_headerLink);
        m_headerPulledExtent = m_headerControl->pulledExtent();
        m_headerVisible = active && built && childMax > 0;
        m_headerTop = config.headerFloat ? 0 : (headerScrollExtent - m_pixels) - m_headerPulledExtent;
    } else {
        m_appliedHeaderExtent = 0;
    }

    // Content: the caller's list, or the empty view sized by the space left at its first layout.
    const double contentPixels = config.headerFloat ? std::max(m_pixels, 0.0) : m_pixels;
    const double contentTop = headerScrollExtent - contentPixels;
    double itemsExtent = m_itemsExtent;
    if (emptyVisible()) {
        if (m_emptyMeasuredWidth != m_viewportWidth) {
            m_emptyMeasuredWidth = m_viewportWidth;
            m_emptyExtent = std::clamp(viewport - contentTop, 0.0, viewport);
        }
        itemsExtent = m_emptyExtent;
    }
    m_emptyTop = contentTop;
    m_listContentOffset = std::clamp(contentPixels - headerScrollExtent, 0.0, std::max(0.0, itemsExtent - viewport));
    m_listY = contentTop + m_listContentOffset;

    // Footer segment.
    m_footerVisible = false;
    m_footerHeight = 0;
    const double preceding = headerScrollExtent + itemsExtent;
    double footerScrollExtent = 0;
    if (m_footerControl && m_loadEnabled) {
        footerScrollExtent = m_footerExtent;
        m_footerControl->configure(m_footerTriggerDistance, m_footerExtent);
        m_extraExtent = preceding >= viewport ? 0 : viewport - preceding;
        const double footerStart = preceding - contentPixels;
        const double remaining = std::clamp(viewport - footerStart, 0.0, std::max(viewport, 0.0));
        const double scrollOffset = std::max(0.0, contentPixels - preceding);
        const double cacheOrigin = scrollOffset > 0 ? -std::min(scrollOffset, kCacheExtent) : 0;
        switch (infiniteLoadAction(remaining, m_extraExtent, cacheOrigin)) {
        case InfiniteLoadAction::Fire:
            if (!m_infiniteLoadTriggered) {
                m_infiniteLoadTriggered = true;
                m_footerControl->infiniteLoad();
            }
            break;
        case InfiniteLoadAction::Clear:
            postFrame(this, [this] { m_infiniteLoadTriggered = false; });
            break;
        case InfiniteLoadAction::None:
            break;
        }
        double childMax = std::max(0.0, remaining + (preceding < m_footerExtent ? scrollOffset : 0.0));
        childMax = std::max(m_footerExtent, childMax);
        const bool built = m_footerControl->layout(childMax, m_extraExtent, m_footerLink);
        const double paintExtent = std::max(0.0, std::min(childMax, remaining) - scrollOffset);
        m_footerVisible = built && paintExtent > 0;
        m_footerTop = footerStart + m_extraExtent;
        m_footerHeight = std::max(0.0, m_footerControl->pulledExtent());
    } else {
        m_extraExtent = 0;
    }

    // New dimensions: keep the offset (a finished load's new rows must not move the list).
    const double newMax = std::max(0.0, preceding + footerScrollExtent - viewport);
    if (newMax != m_maxScrollExtent) {
        m_maxScrollExtent = newMax;
        TaskState task = m_task;
        m_pixels = EasyRefreshPhysics::adjustPositionForNewDimensions(m_pixels, task);
        if (task.callFinishLoad != m_task.callFinishLoad) {
            m_task = task;
            emit taskStateChanged();
        }
        if (m_activity == Activity::Ballistic) {
            goBallistic(m_simulation.dx((now() - m_activityStart) / 1000.0));
        }
    }
}

// ---- scroll position -------------------------------------------------------------------------

ScrollMetrics EasyRefresh::metrics() const
{
    ScrollMetrics m;
    m.minScrollExtent = m_minScrollExtent;
    m.maxScrollExtent = m_maxScrollExtent;
    m.pixels = m_pixels;
    m.viewportDimension = m_viewportHeight;
    return m;
}

double EasyRefresh::setPixels(double value)
{
    const double refused = EasyRefreshPhysics::applyBoundaryConditions(metrics(), value, m_bouncing, m_extraExtent);
    m_pixels = value - refused;
    requestFrame();
    return refused;
}

void EasyRefresh::correctBy(double correction)
{
    m_pixels += correction;
    // A running programmatic pull keeps its distance from the content.
    if (m_activity == Activity::Driven) {
        m_drivenFrom += correction;
        m_drivenTo += correction;
    } else if (m_activity == Activity::Ballistic) {
        const double velocity = m_simulation.dx((now() - m_activityStart) / 1000.0);
        postFrame(this, [this, velocity] {
            if (m_activity == Activity::Ballistic) {
                goBallistic(velocity);
            }
        });
    }
}

void EasyRefresh::beginActivity(Activity next)
{
    if (m_activity == Activity::Driven && m_drivenOnEnd) {
        // An interrupted animation still reports its end, after the current frame.
        auto onEnd = std::move(m_drivenOnEnd);
        m_drivenOnEnd = nullptr;
        postFrame(this, std::move(onEnd));
        requestFrame();
    }
    m_activity = next;
    m_activityStart = now();
    updateTicker();
}

void EasyRefresh::updateTicker()
{
    const bool moving = m_activity == Activity::Ballistic || m_activity == Activity::Driven;
    if (moving && !m_manualClock) {
        if (!m_ticker.isActive()) {
            m_ticker.start();
        }
    } else {
        m_ticker.stop();
    }
}

void EasyRefresh::dragStart()
{
    if (!m_initialized) {
        return;
    }
    beginActivity(Activity::Drag);
    m_focus = true;
    requestFrame();
}

void EasyRefresh::dragUpdate(double fingerDelta)
{
    if (m_activity != Activity::Drag || fingerDelta == 0) {
        return;
    }
    const double applied = m_physics.applyPhysicsToUserOffset(metrics(), fingerDelta);
    setPixels(m_pixels - applied);
}

void EasyRefresh::dragEnd(double fingerVelocity)
{
    if (m_activity != Activity::Drag) {
        return;
    }
    m_focus = false;
    double velocity = -fingerVelocity;
    if (std::abs(velocity) < EasyRefreshPhysics::minFlingVelocity) {
        velocity = 0;
    }
    velocity = std::clamp(velocity, -EasyRefreshPhysics::maxFlingVelocity, EasyRefreshPhysics::maxFlingVelocity);
    goBallistic(velocity);
    requestFrame();
}

void EasyRefresh::scrollBy(double delta)
{
    if (!m_initialized || m_activity == Activity::Drag) {
        return;
    }
    goIdle();
    const double target = std::clamp(m_pixels + delta, m_minScrollExtent, m_maxScrollExtent);
    // A wheel never pulls the list past an edge, but it may bring one back into range.
    if ((delta > 0 && target > m_pixels) || (delta < 0 && target < m_pixels)) {
        setPixels(target);
    }
}

void EasyRefresh::jumpTo(double offset)
{
    goIdle();
    m_pixels = offset;
    requestFrame();
}

void EasyRefresh::animateTo(double offset, int durationMs)
{
    animateTo(offset, durationMs, nullptr);
}

void EasyRefresh::animateTo(double offset, int durationMs, std::function<void()> onEnd)
{
    beginActivity(Activity::Driven);
    m_drivenFrom = m_pixels;
    m_drivenTo = offset;
    m_drivenDuration = std::max(durationMs, 0);
    m_drivenOnEnd = std::move(onEnd);
    if (m_drivenDuration == 0) {
        tick(now());
    }
}

void EasyRefresh::goBallistic(double velocity)
{
    const ScrollMetrics m = metrics();
    const bool inRange = m.pixels >= m.minScrollExtent && m.pixels <= m.maxScrollExtent;
    if (std::abs(velocity) < BouncingSimulation::toleranceVelocity && inRange) {
        goIdle();
        return;
    }
    const double trailing = std::min(m_physics.trailingLimit(), m.maxScrollExtent);
    beginActivity(Activity::Ballistic);
    m_simulation
        = BouncingSimulation(m.pixels, velocity * 0.91, m.minScrollExtent, std::max(trailing, m.minScrollExtent));
}

void EasyRefresh::tick(qint64 t)
{
    if (m_activity == Activity::Ballistic) {
        const double seconds = (t - m_activityStart) / 1000.0;
        if (m_simulation.isDone(seconds)) {
            setPixels(m_simulation.finalPosition(seconds));
            goIdle();
        } else if (setPixels(m_simulation.x(seconds)) != 0) {
            goIdle();
        }
    } else if (m_activity == Activity::Driven) {
        const double progress
            = m_drivenDuration <= 0 ? 1.0 : std::min(1.0, double(t - m_activityStart) / m_drivenDuration);
        setPixels(m_drivenFrom + (m_drivenTo - m_drivenFrom) * progress);
        if (progress >= 1.0) {
            auto onEnd = std::move(m_drivenOnEnd);
            m_drivenOnEnd = nullptr;
            goBallistic(0);
            if (onEnd) {
                postFrame(this, std::move(onEnd));
                requestFrame();
            }
        }
    }
}

void EasyRefresh::advance(int ms)
{
    if (!m_manualClock) {
        return;
    }
    const qint64 end = m_manualNow + std::max(ms, 0);
    do {
        m_manualNow = std::min(end, m_manualNow + kFrameMs);
        tick(m_manualNow);
        runDueTimers();
        pump();
    } while (m_manualNow < end);
}

void EasyRefresh::callRefresh(int duration)
{
    // Needs a list with a size, and never interrupts a refresh that runs.
    if (!m_initialized || m_viewportHeight <= 0 || m_task.refreshing) {
        return;
    }
    setCallRefreshFlag(true);
    animateTo(-0.0001, duration - 100, [this] {
        const double target = -(headerConfig().triggerDistance + 30);
        animateTo(target, 100, nullptr);
    });
}
