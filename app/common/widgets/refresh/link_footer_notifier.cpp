#include "link_footer_notifier.h"

#include <QMetaObject>

LinkFooterNotifier::LinkFooterNotifier(QObject *parent)
    : QObject(parent)
{
}

void LinkFooterNotifier::contentBuilder(LoadMode::Value loadState, bool noMore)
{
    m_loadState = loadState;
    m_noMore = noMore;
    if (m_notifyPending) {
        return;
    }
    m_notifyPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_notifyPending = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

bool LinkFooterNotifier::ringVisible() const
{
    return !m_noMore
        && (m_loadState == LoadMode::Load || m_loadState == LoadMode::Armed || m_loadState == LoadMode::Drag);
}

bool LinkFooterNotifier::ringSpinning() const
{
    return !m_noMore && (m_loadState == LoadMode::Load || m_loadState == LoadMode::Armed);
}
