/*
 * Drives the load-more footer through its states, one step per layout pass. A pass works out how
 * far the footer is open, gives that and the engine's flags to loadTransition, and keeps the state
 * that comes back; starting a load and changing the held extent wait until the frame is over. A
 * started load marks its task before loadRequested goes out, and finishLoad ends it. Unless tasks
 * are independent, the engine's task state is shared with the header, so a running refresh blocks
 * a load.
 */
#include "easy_refresh_sliver_load_control.h"

#include "easy_refresh_controller.h"
#include "link_footer_notifier.h"
#include "refresh_indicator_host.h"

#include <cmath>

EasyRefreshSliverLoadControl::EasyRefreshSliverLoadControl(RefreshIndicatorHost *engine)
    : QObject(engine)
    , m_engine(engine)
{
    bindController(engine->controller());
    connect(engine, &RefreshIndicatorHost::callLoadChanged, this, [this](bool value) {
        if (value) {
            m_loadState = LoadMode::Inactive;
        }
    });
    // While a shared refresh runs, layout() reports that nothing is drawn; the frame requested
    // here brings about the pass in which that takes effect.
    connect(engine, &RefreshIndicatorHost::taskStateChanged, this, [this] {
        if (m_engine->taskState().refreshing && !m_engine->isTaskIndependent()) {
            m_engine->requestFrame();
        }
    });
}

void EasyRefreshSliverLoadControl::bindController(EasyRefreshController *controller)
{
    if (controller) {
        controller->bindLoadIndicator(
            this, [this](bool success, bool noMore) { finishLoad(success, noMore); }, [this] { resetLoadState(); });
    }
}

void EasyRefreshSliverLoadControl::configure(double triggerDistance, double indicatorExtent)
{
    m_triggerDistance = triggerDistance;
    m_indicatorExtent = indicatorExtent;
}

// With shared tasks a running refresh counts as well, so this can be true while m_loadTask is
// false.
bool EasyRefreshSliverLoadControl::hasTask() const
{
    if (m_engine->isTaskIndependent()) {
        return m_loadTask;
    }
    return m_engine->taskState().refreshing || m_engine->taskState().loading;
}

bool EasyRefreshSliverLoadControl::layout(double maxExtent, double extraExtent, LinkFooterNotifier *link)
{
    if (!m_engine->isTaskIndependent() && m_engine->taskState().refreshing) {
        return false;
    }
    // With 100 of extent and 40 of empty space below short content, the footer counts as pulled by
    // 60. The state advances even when the result is negative.
    m_pulledExtent = maxExtent - extraExtent;
    m_loadState = transitionNextState();
    // NaN, as from infinity minus infinity, compares false with 0 and needs its own test.
    if (m_pulledExtent < 0 || std::isnan(m_pulledExtent)) {
        return false;
    }
    if (link) {
        link->contentBuilder(m_loadState, m_noMore, m_success, m_pulledExtent);
    }
    return true;
}

LoadMode::Value EasyRefreshSliverLoadControl::transitionNextState()
{
    LoadTransitionInput in;
    in.state = m_loadState;
    in.pulledExtent = m_pulledExtent;
    in.triggerDistance = m_triggerDistance;
    in.indicatorExtent = m_indicatorExtent;
    in.noMore = m_noMore;
    in.hasTask = hasTask();
    in.loadTaskPresent = m_loadTask;
    in.finger = m_engine->focus();
    in.callLoad = m_engine->callLoadFlag();
    in.loadEnabled = m_engine->isLoadEnabled();
    in.hasLayoutExtent = m_hasLayoutExtent;
    const LoadTransitionResult r = loadTransition(in);

    if (r.setLayoutExtentAfterFrame) {
        // The flag is tested again when the call runs, because several passes may have posted it
        // before the first one took effect.
        m_engine->postFrame(this, [this] {
            if (!m_hasLayoutExtent) {
                m_hasLayoutExtent = true;
                m_engine->requestFrame();
            }
        });
    }
    if (r.clearLayoutExtentAfterFrame) {
        m_engine->postFrame(this, [this] {
            m_hasLayoutExtent = false;
            m_engine->requestFrame();
        });
    }
    if (r.startLoadAfterFrame) {
        m_engine->postFrame(this, [this] { startLoad(false); });
    }
    if (r.goToDone) {
        goToDone();
    }
    return r.state;
}

void EasyRefreshSliverLoadControl::goToDone()
{
    // When this is reached from transitionNextState(), its caller then overwrites m_loadState with
    // the returned state.
    m_loadState = LoadMode::Done;
    if (!m_engine->frameInProgress()) {
        m_hasLayoutExtent = false;
        m_engine->requestFrame();
    } else {
        m_engine->postFrame(this, [this] {
            m_hasLayoutExtent = false;
            m_engine->requestFrame();
        });
    }
    if (!m_engine->isTaskIndependent()) {
        m_engine->setTaskState(m_engine->taskState().copy({}, m_loadTask));
    }
}

void EasyRefreshSliverLoadControl::setLoadTask(bool present)
{
    m_loadTask = present;
    if (!m_engine->isTaskIndependent()) {
        m_engine->setTaskState(m_engine->taskState().copy({}, present));
    }
}

void EasyRefreshSliverLoadControl::infiniteLoad()
{
    // The request is consumed even if no load follows, so it does not linger behind a running
    // task.
    if (m_engine->callLoadFlag()) {
        m_engine->setCallLoadFlag(false);
    }
    if (hasTask() || m_noMore) {
        return;
    }
    m_engine->postFrame(this, [this] { startLoad(true); });
}

void EasyRefreshSliverLoadControl::startLoad(bool fromInfiniteLoad)
{
    // A pull and the infinite trigger can both ask in the same pass: one load only.
    if (hasTask() || m_noMore) {
        return;
    }
    if (fromInfiniteLoad) {
        m_loadState = LoadMode::Load;
    }
    // The task is marked before the signal, so a handler that calls finishLoad() at once finds a
    // load to end.
    setLoadTask(true);
    if (fromInfiniteLoad) {
        m_hasLayoutExtent = true;
    }
    m_engine->requestFrame();
    emit m_engine->loadRequested();
}

void EasyRefreshSliverLoadControl::finishLoad(bool success, bool noMore)
{
    m_success = success;
    // A failed load can be tried again: finishLoad(false, true) leaves m_noMore false.
    m_noMore = success ? noMore : false;
    m_engine->setTaskState(m_engine->taskState().copy({}, {}, {}, m_noMore, true));
    if (!m_loadTask) {
        m_engine->requestFrame();
        return;
    }
    // The state and the task are cleared first, so that the transition below sees a footer without
    // its own load. It reuses the pulled extent of the last layout pass.
    m_loadState = LoadMode::Inactive;
    setLoadTask(false);
    m_engine->requestFrame();
    m_loadState = transitionNextState();
}

// m_loadTask is left alone, so a load still running is still ended by finishLoad().
void EasyRefreshSliverLoadControl::resetLoadState()
{
    m_success = true;
    m_noMore = false;
    m_loadState = LoadMode::Inactive;
    m_hasLayoutExtent = false;
    m_engine->requestFrame();
}
