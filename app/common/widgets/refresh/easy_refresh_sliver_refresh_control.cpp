/*
 * Drives the refresh header through its states, one step per layout pass. The pulled extent and
 * the engine's flags go to headerTransition, whose result names the next state and the side
 * effects to carry out, many of them after the frame. A started refresh marks its task and emits
 * refreshRequested; finishRefresh ends the task, but the header may stay open for a completion
 * time before goToDone closes it. With shared tasks the engine's refreshing flag usually outlives
 * the header's own task until that point.
 */
#include "easy_refresh_sliver_refresh_control.h"

#include "easy_refresh_controller.h"
#include "link_header_notifier.h"
#include "refresh_indicator_host.h"

#include <cmath>

// The engine is used at once and must not be null; as the QObject parent it also deletes this
// object.
EasyRefreshSliverRefreshControl::EasyRefreshSliverRefreshControl(RefreshIndicatorHost *engine)
    : QObject(engine)
    , m_engine(engine)
{
    bindController(engine->controller());
    // A programmatic refresh starts from a clean state.
    connect(engine, &RefreshIndicatorHost::callRefreshChanged, this, [this](bool value) {
        if (value) {
            m_refreshState = RefreshMode::Inactive;
        }
    });
    connect(engine, &RefreshIndicatorHost::taskStateChanged, this, [this] {
        if (m_engine->taskState().loading && !m_engine->isTaskIndependent()) {
            m_engine->requestFrame();
        }
    });
}

void EasyRefreshSliverRefreshControl::bindController(EasyRefreshController *controller)
{
    if (controller) {
        controller->bindRefreshIndicator(this, [this](bool success, bool noMore) { finishRefresh(success, noMore); });
    }
}

void EasyRefreshSliverRefreshControl::configure(
    double triggerDistance, double indicatorExtent, int completionDurationMs)
{
    m_triggerDistance = triggerDistance;
    m_indicatorExtent = indicatorExtent;
    m_completionDurationMs = completionDurationMs;
}

// With shared tasks this can stay true after m_refreshTask is cleared, because goToDone() resets
// the shared flag later.
bool EasyRefreshSliverRefreshControl::hasTask() const
{
    if (m_engine->isTaskIndependent()) {
        return m_refreshTask;
    }
    return m_engine->taskState().loading || m_engine->taskState().refreshing;
}

bool EasyRefreshSliverRefreshControl::layout(double maxExtent, LinkHeaderNotifier *link)
{
    if (!m_engine->isTaskIndependent() && m_engine->taskState().loading) {
        return false;
    }
    m_pulledExtent = maxExtent;
    m_refreshState = transitionNextState();
    if (link) {
        link->contentBuilder(m_refreshState, m_pulledExtent, m_triggerDistance, m_noMore);
    }
    return true;
}

RefreshMode::Value EasyRefreshSliverRefreshControl::transitionNextState()
{
    HeaderTransitionInput in;
    in.state = m_refreshState;
    in.pulledExtent = m_pulledExtent;
    in.triggerDistance = m_triggerDistance;
    in.indicatorExtent = m_indicatorExtent;
    in.hasTask = hasTask();
    in.refreshTaskPresent = m_refreshTask;
    in.finger = m_engine->focus();
    in.callRefresh = m_engine->callRefreshFlag();
    in.refreshEnabled = m_engine->isRefreshEnabled();
    in.hasLayoutExtent = m_hasLayoutExtent;
    // A negative duration, the default of -1, means no completion time; 0 still counts as one.
    in.hasCompletionDuration = m_completionDurationMs >= 0;
    const HeaderTransitionResult r = headerTransition(in);

    if (r.setLayoutExtentAfterFrame) {
        m_engine->postFrame(this, [this] {
            if (!m_hasLayoutExtent) {
                setLayoutExtent(true);
            }
        });
    }
    if (r.clearLayoutExtentAfterFrame) {
        m_engine->postFrame(this, [this] { setLayoutExtent(false); });
    }
    if (r.clearCallRefresh) {
        m_engine->setCallRefreshFlag(false);
    }
    if (r.startRefreshAfterFrame) {
        m_engine->postFrame(this, [this] { startRefresh(); });
    }
    if (r.goToDone) {
        goToDone();
    }
    if (r.goToDoneAfterCompletion) {
        // Here goToDone() runs outside transitionNextState(), so the Done state it sets is not
        // overwritten by a returned one.
        m_engine->scheduleAfter(m_completionDurationMs, this, [this] {
            goToDone();
            m_engine->requestFrame();
        });
    }
    return r.state;
}

void EasyRefreshSliverRefreshControl::setLayoutExtent(bool value)
{
    m_hasLayoutExtent = value;
    m_engine->requestFrame();
}

void EasyRefreshSliverRefreshControl::goToDone()
{
    m_refreshState = RefreshMode::Done;
    // Within a frame the extent is released only afterwards, so the running layout pass keeps the
    // value it started with.
    if (!m_engine->frameInProgress()) {
        setLayoutExtent(false);
    } else {
        m_engine->postFrame(this, [this] { setLayoutExtent(false); });
    }
    // This ends the shared refresh, and from here on a load may start.
    if (!m_engine->isTaskIndependent()) {
        m_engine->setTaskState(m_engine->taskState().copy(false));
    }
}

void EasyRefreshSliverRefreshControl::setRefreshTask(bool present)
{
    m_refreshTask = present;
    // Clearing is not published here: the shared flag stays up while the header closes, and
    // goToDone() lowers it.
    if (present && !m_engine->isTaskIndependent()) {
        m_engine->setTaskState(m_engine->taskState().copy(true));
    }
}

void EasyRefreshSliverRefreshControl::startRefresh()
{
    // Armed twice before the deferred start ran (or a load started meanwhile): one refresh only.
    if (hasTask()) {
        return;
    }
    // The task is marked before the signal, so a handler that calls finishRefresh() at once finds
    // a refresh to end.
    setRefreshTask(true);
    m_engine->requestFrame();
    emit m_engine->refreshRequested();
}

void EasyRefreshSliverRefreshControl::finishRefresh(bool success, bool noMore)
{
    m_success = success;
    m_noMore = success ? noMore : false;
    // The result is published even when this header has no refresh running; the return below then
    // skips the state change.
    m_engine->setTaskState(m_engine->taskState().copy({}, {}, m_noMore));
    if (!m_refreshTask) {
        return;
    }
    m_refreshTask = false;
    // With an infinite indicator extent the shared flag is lowered right away instead of waiting
    // for goToDone().
    if (!m_engine->isTaskIndependent() && std::isinf(m_indicatorExtent)) {
        m_engine->setTaskState(m_engine->taskState().copy(false));
    }
    m_engine->requestFrame();
    // The transition gets refreshTaskPresent false, while hasTask may still be true with shared
    // tasks.
    m_refreshState = transitionNextState();
}
