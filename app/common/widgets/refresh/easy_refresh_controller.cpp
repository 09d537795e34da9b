/*
 * Passes a view model's calls on to whichever list and indicators are bound at that moment. The
 * refresh indicator, the load indicator and the list are bound separately, and binding again
 * replaces the earlier one. A call that finds nothing bound is dropped, not kept for a later
 * binding.
 */
#include "easy_refresh_controller.h"

#include "easy_refresh.h"

EasyRefreshController::EasyRefreshController(QObject *parent)
    : QObject(parent)
{
}

void EasyRefreshController::finishRefresh()
{
    // The guarded owner turns null when the indicator is destroyed while the stored callback stays
    // set, so both are tested.
    if (m_refreshOwner && m_finishRefreshCallback) {
        m_finishRefreshCallback(true, false);
    }
}

void EasyRefreshController::finishLoad(bool noMore)
{
    if (m_loadOwner && m_finishLoadCallback) {
        m_finishLoadCallback(true, noMore);
    }
}

void EasyRefreshController::resetLoadState()
{
    if (m_loadOwner && m_resetLoadStateCallback) {
        m_resetLoadStateCallback();
    }
}

void EasyRefreshController::callRefresh(int duration)
{
    if (m_boundState) {
        m_boundState->callRefresh(duration);
    }
}

void EasyRefreshController::dispose()
{
    m_refreshOwner.clear();
    m_finishRefreshCallback = nullptr;
    m_loadOwner.clear();
    m_finishLoadCallback = nullptr;
    m_resetLoadStateCallback = nullptr;
    m_boundState.clear();
}

void EasyRefreshController::qzFinishRefresh(bool hasMore)
{
    finishRefresh();
    if (hasMore) {
        resetLoadState();
    } else {
        finishLoad(true);
    }
}

void EasyRefreshController::qzFinishLoad(bool hasMore)
{
    finishLoad(!hasMore);
}

EasyRefresh *EasyRefreshController::boundState() const
{
    return m_boundState;
}

void EasyRefreshController::release(const QObject *owner)
{
    // EasyRefresh::setController passes a null indicator when refresh or load is disabled; null
    // would compare equal to a slot whose owner is gone.
    if (!owner) {
        return;
    }
    // Matching by owner means a late release for a former indicator leaves its successor's binding
    // alone.
    if (m_refreshOwner == owner) {
        m_refreshOwner.clear();
        m_finishRefreshCallback = nullptr;
    }
    if (m_loadOwner == owner) {
        m_loadOwner.clear();
        m_finishLoadCallback = nullptr;
        m_resetLoadStateCallback = nullptr;
    }
    if (m_boundState == owner) {
        m_boundState.clear();
    }
}

void EasyRefreshController::bindEasyRefreshState(EasyRefresh *state)
{
    m_boundState = state;
}

void EasyRefreshController::bindRefreshIndicator(QObject *owner, std::function<void(bool, bool)> finish)
{
    m_refreshOwner = owner;
    m_finishRefreshCallback = std::move(finish);
}

void EasyRefreshController::bindLoadIndicator(
    QObject *owner, std::function<void(bool, bool)> finish, std::function<void()> reset)
{
    m_loadOwner = owner;
    m_finishLoadCallback = std::move(finish);
    m_resetLoadStateCallback = std::move(reset);
}
