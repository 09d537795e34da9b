/*
 * Drives the loading of the collection page. A login change and _refresh() both lead to
 * refreshTask(), which asks for the detail while it is lacking and then for the first page of
 * topics. Both requests take their id from special(), so the route's data has to be set before the
 * first refresh.
 */
#include "feature/discover/special_page_state.h"

#include "common/session/login_changes.h"

SpecialPageState::SpecialPageState(QObject *parent)
    : QObject(parent)
    , m_specialViewModel(new SpecialViewModel(this))
    , m_listViewModel(new SpecialListViewModel(this))
{
    connect(m_specialViewModel, &BaseViewModel::changed, this, &SpecialPageState::specialChanged);
}

SpecialPageState::~SpecialPageState()
{
    dispose();
}

void SpecialPageState::setSpecialData(const QVariant &value)
{
    // Any other value resets the route to a default SpecialData rather than keeping the previous
    // one.
    m_route = value.canConvert<SpecialData>() ? value.value<SpecialData>() : SpecialData();
    Q_EMIT specialChanged();
}

const SpecialData &SpecialPageState::special() const
{
    return m_specialViewModel->detail() ? *m_specialViewModel->detail() : m_route;
}

void SpecialPageState::componentComplete()
{
    _loginEvent = listenToLoginChanges(this, [this](bool) { _refresh(); });
}

QCoro::Task<void> SpecialPageState::refreshTask()
{
    if (m_disposed) {
        co_return;
    }
    if (!m_specialViewModel->detail() && !m_specialViewModel->isLoading()) {
        // Not awaited, so the list request starts without waiting for the detail.
        m_specialViewModel->getSpecialDetail(specialId());
    }
    co_await m_listViewModel->getSpecialList(specialId());
}

void SpecialPageState::_loadMore()
{
    if (!m_disposed) {
        m_listViewModel->getSpecialList(specialId(), true);
    }
}

void SpecialPageState::dispose()
{
    // The destructor calls dispose() again after an explicit call, and the second call must do
    // nothing.
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    _loginEvent.cancel();
    m_specialViewModel->dispose();
    m_listViewModel->dispose();
}

SpecialAppBarState::SpecialAppBarState(QObject *parent)
    : QObject(parent)
{
}

void SpecialAppBarState::setScrollValue(double value)
{
    m_scrollValue = value;
    m_look = specialAppBarLook(value, m_topInset, m_topHeight, m_look);
    Q_EMIT lookChanged();
}
