/*
 * Lets page code query and scroll a tab's list without caring whether that list exists yet. The
 * header notifier lives as long as the listener, while the engine is held weakly and, once
 * destroyed, counts as not attached.
 */
#include "feature/subject_manager/subject_manager_header_listener.h"

#include "common/widgets/refresh/easy_refresh.h"
#include "common/widgets/refresh/link_header_notifier.h"

SubjectManagerHeaderListener::SubjectManagerHeaderListener(QObject *parent)
    : QObject(parent)
    , m_headerNotifier(new LinkHeaderNotifier(this))
{
}

EasyRefresh *SubjectManagerHeaderListener::scrollController() const
{
    return m_engine.data();
}

void SubjectManagerHeaderListener::setScrollController(EasyRefresh *engine)
{
    if (m_engine == engine) {
        return;
    }
    m_engine = engine;
    // The initial offset is used only here, so it must be set before the engine; the jump precedes
    // the signal, whose receivers read the offset.
    if (engine && m_initialScrollOffset > 0) {
        engine->jumpTo(m_initialScrollOffset);
    }
    emit attachedChanged();
}

double SubjectManagerHeaderListener::offset() const
{
    // 0 may mean a list at its top or none at all; isAttached() tells which.
    return m_engine ? m_engine->pixels() : 0;
}

void SubjectManagerHeaderListener::jumpTo(double offset)
{
    if (m_engine) {
        m_engine->jumpTo(offset);
    }
}

bool SubjectManagerHeaderListener::isRefreshing() const
{
    return m_headerNotifier->mode() == RefreshMode::Refresh;
}

double SubjectManagerHeaderListener::pulledExtent() const
{
    return m_headerNotifier->pulledExtent();
}
