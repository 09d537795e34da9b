/*
 * Keeps a register from address to the elements showing it, and works out from the item tree how
 * visible an address is. An element enters once it has both an address and a completed parent
 * item, and leaves when its address changes or it is destroyed, so the raw pointers in the
 * register stay valid. Places are computed afresh at each question, never stored.
 */
#include "common/image/network_image_element.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

namespace {

// The elements of each address. Only the UI thread reads or changes it.
QHash<QString, QList<const NetworkImageElement *>> &elements()
{
    static QHash<QString, QList<const NetworkImageElement *>> byUrl;
    return byUrl;
}

} // namespace

NetworkImageElement::NetworkImageElement(QObject *parent)
    : QObject(parent)
{
}

NetworkImageElement::~NetworkImageElement()
{
    leave();
}

void NetworkImageElement::setUrl(const QString &url)
{
    if (url == m_url) {
        return;
    }
    // Must come before the new address is set: leaving looks the element up under the old one.
    leave();
    m_url = url;
    enter();
    emit urlChanged();
}

void NetworkImageElement::componentComplete()
{
    m_item = qobject_cast<QQuickItem *>(parent());
    enter();
}

void NetworkImageElement::enter()
{
    // Called from both the setter and completion, whichever comes last; m_entered keeps an element
    // from being listed twice.
    if (m_entered || m_url.isEmpty() || !m_item) {
        return;
    }
    elements()[m_url].append(this);
    m_entered = true;
}

void NetworkImageElement::leave()
{
    if (!m_entered) {
        return;
    }
    const auto found = elements().find(m_url);
    if (found != elements().end()) {
        found->removeOne(this);
        if (found->isEmpty()) {
            elements().erase(found);
        }
    }
    m_entered = false;
}

NetworkImageElement::Place NetworkImageElement::placeOf(const QQuickItem *item)
{
    const QQuickItem *holder = item ? item->parentItem() : nullptr;
    QQuickWindow *window = item ? item->window() : nullptr;
    // A hidden item hides everything it holds (QQuickItem::isVisible tells it for the whole chain).
    if (!holder || !window || !window->isVisible() || !holder->isVisible()) {
        return Hidden;
    }
    if (window->visibility() == QWindow::Minimized) {
        return OutOfView;
    }
    // In scene coordinates: an item 100 high at y = 900 in a window 800 high leaves nothing, so it
    // is out of view. Each clipping ancestor then cuts the rest down further.
    QRectF seen = item->mapRectToScene(item->boundingRect()) & QRectF(QPointF(0, 0), window->size());
    for (const QQuickItem *p = holder; p && !seen.isEmpty(); p = p->parentItem()) {
        if (p->opacity() <= 0) {
            return OutOfView;
        }
        if (p->clip()) {
            seen &= p->mapRectToScene(p->clipRect());
        }
    }
    return seen.isEmpty() ? OutOfView : OnScreen;
}

NetworkImageElement::Place NetworkImageElement::placeOf(const QString &url)
{
    const auto found = elements().constFind(url);
    if (found == elements().cend()) {
        return OnScreen;
    }
    // Starts from the largest value, so any better place lowers it. An element whose item is gone
    // counts as hidden.
    Place best = Hidden;
    for (const NetworkImageElement *element : *found) {
        best = std::min(best, placeOf(element->m_item.data()));
        if (best == OnScreen) {
            break;
        }
    }
    return best;
}

const char *NetworkImageElement::placeName(const QString &url)
{
    switch (placeOf(url)) {
    case OnScreen:
        return "on screen";
    case OutOfView:
        return "out of view";
    case Hidden:
        break;
    }
    return "hidden";
}
