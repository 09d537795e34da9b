/*
 * Holds the footer state last handed over and derives the ring's look from it; changed() goes out
 * through m_notify rather than directly.
 */
#include "link_footer_notifier.h"

LinkFooterNotifier::LinkFooterNotifier(QObject *parent)
    : QObject(parent)
    , m_notify(this, [this] { emit changed(); })
{
}

void LinkFooterNotifier::contentBuilder(LoadMode::Value loadState, bool noMore, bool success, double pulledExtent)
{
    m_loadState = loadState;
    m_noMore = noMore;
    m_success = success;
    m_pulledExtent = pulledExtent;
    m_notify.request();
}

bool LinkFooterNotifier::ringVisible() const
{
    return !m_noMore
        && (m_loadState == LoadMode::Load || m_loadState == LoadMode::Armed || m_loadState == LoadMode::Drag);
}

bool LinkFooterNotifier::ringSpinning() const
{
    // Drag is left out: a ring being pulled is visible but stands still.
    return !m_noMore && (m_loadState == LoadMode::Load || m_loadState == LoadMode::Armed);
}
