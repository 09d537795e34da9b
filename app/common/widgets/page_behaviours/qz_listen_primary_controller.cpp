/*
 * Finds the closest Flickable above the item and routes its scroll signals to scrollChange(). The
 * search runs on completion and again on each later change of parent or scene, always dropping the
 * old connections first.
 */
#include "common/widgets/page_behaviours/qz_listen_primary_controller.h"

QZListenPrimaryController::QZListenPrimaryController(QQuickItem *parent)
    : QQuickItem(parent)
{
}

QZListenPrimaryController::~QZListenPrimaryController()
{
    detach();
}

QQuickItem *QZListenPrimaryController::findPrimaryScrollController(const QQuickItem *item)
{
    for (QQuickItem *p = item ? item->parentItem() : nullptr; p; p = p->parentItem()) {
        // Matching by class name with inherits() also accepts types derived from Flickable.
        if (p->inherits("QQuickFlickable")) {
            return p;
        }
    }
    return nullptr;
}

void QZListenPrimaryController::detach()
{
    for (const auto &c : std::as_const(m_connections)) {
        disconnect(c);
    }
    m_connections.clear();
}

void QZListenPrimaryController::didChangeDependencies()
{
    // Comes first even if the same Flickable is found again; otherwise each pass would add a
    // second pair of connections and one scroll would call scrollChange() several times.
    detach();
    QQuickItem *found = findPrimaryScrollController(this);
    if (found) {
        // Flickable is not public C++ API; its scroll notifications are reached by name.
        m_connections << connect(found, SIGNAL(contentXChanged()), this, SLOT(_onScroll()));
        m_connections << connect(found, SIGNAL(contentYChanged()), this, SLOT(_onScroll()));
    }
    if (found != m_scrollController) {
        m_scrollController = found;
        Q_EMIT scrollControllerChanged();
    }
}

void QZListenPrimaryController::componentComplete()
{
    QQuickItem::componentComplete();
    didChangeDependencies();
}

void QZListenPrimaryController::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // Changes during construction are skipped; componentComplete() makes the first search.
    if ((change == ItemParentHasChanged || change == ItemSceneChange) && isComponentComplete()) {
        didChangeDependencies();
    }
}
