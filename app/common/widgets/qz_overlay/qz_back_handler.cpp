#include "qz_back_handler.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <vector>

namespace {

// Enabled handlers, oldest first: the last one of a window is its top-most overlay.
std::vector<QZBackHandler *> &enabledHandlers()
{
    static std::vector<QZBackHandler *> handlers;
    return handlers;
}

bool isBackKey(const QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape && event->key() != Qt::Key_Back) {
        return false;
    }
    // Shift+Escape and the like belong to whoever asked for them.
    return (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QQuickItem *itemOf(QObject *object)
{
    for (QObject *o = object; o; o = o->parent()) {
        if (auto *item = qobject_cast<QQuickItem *>(o)) {
            return item;
        }
    }
    return nullptr;
}

QObject *popupAbove(QObject *object)
{
    for (QObject *o = object; o; o = o->parent()) {
        if (o->inherits("QQuickPopup")) {
            return o;
        }
    }
    return nullptr;
}

// The popup whose content holds `item` (a popup's items are parented, as QObjects, to the popup).
QObject *popupHolding(QQuickItem *item)
{
    for (QQuickItem *i = item; i; i = i->parentItem()) {
        if (QObject *owner = i->parent(); owner && owner->inherits("QQuickPopup")) {
            return owner;
        }
    }
    return nullptr;
}

QQuickWindow *windowOf(QObject *receiver)
{
    if (auto *window = qobject_cast<QQuickWindow *>(receiver)) {
        return window;
    }
    if (auto *item = qobject_cast<QQuickItem *>(receiver)) {
        return item->window();
    }
    return nullptr;
}

// A popup of no overlay (a menu, a file dialog) that holds the focus handles its own keys.
bool focusInForeignPopup(QQuickWindow *window)
{
    QObject *popup = popupHolding(window->activeFocusItem());
    if (!popup) {
        return false;
    }
    for (QZBackHandler *handler : enabledHandlers()) {
        if (popupAbove(handler) == popup) {
            return false;
        }
    }
    return true;
}

// Sees the back key before any item or shortcut of the window does.
class BackKeyFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseButtonDblClick) {
            return backButton(receiver, static_cast<QMouseEvent *>(event));
        }
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) {
            return false;
        }
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isBackKey(key)) {
            return false;
        }
        // A key press is delivered to the window first and then to its items: taken at the window
        // or not at all. A shortcut check goes to the focus item.
        if (type == QEvent::KeyPress && !qobject_cast<QQuickWindow *>(receiver)) {
            return false;
        }
        QQuickWindow *window = windowOf(receiver);
        QZBackHandler *handler = window ? QZBackHandler::topOf(window) : nullptr;
        if (!handler || focusInForeignPopup(window)) {
            return false;
        }
        event->accept();
        // A held key closes one overlay, not every one under it.
        if (type == QEvent::KeyPress && !key->isAutoRepeat()) {
            emit handler->back();
        }
        return true;
    }

private:
    // The mouse's back button acts on its press, at the window as a key does; its release and
    // double click go nowhere else either.
    static bool backButton(QObject *receiver, QMouseEvent *event)
    {
        auto *window = qobject_cast<QQuickWindow *>(receiver);
        if (!window || event->button() != Qt::BackButton) {
            return false;
        }
        QZBackHandler *handler = QZBackHandler::topOf(window);
        if (!handler || focusInForeignPopup(window)) {
            return false;
        }
        event->accept();
        if (event->type() == QEvent::MouseButtonPress) {
            emit handler->back();
        }
        return true;
    }
};

void installFilter()
{
    static BackKeyFilter *filter = nullptr;
    if (!filter && QCoreApplication::instance()) {
        filter = new BackKeyFilter(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
}

} // namespace

QZBackHandler::QZBackHandler(QObject *parent)
    : QObject(parent)
{
}

QZBackHandler::~QZBackHandler()
{
    auto &handlers = enabledHandlers();
    handlers.erase(std::remove(handlers.begin(), handlers.end(), this), handlers.end());
}

void QZBackHandler::setEnabled(bool enabled)
{
    if (m_enabled == enabled) {
        return;
    }
    m_enabled = enabled;
    updateRegistration();
    emit enabledChanged();
}

void QZBackHandler::componentComplete()
{
    m_complete = true;
    updateRegistration();
}

void QZBackHandler::updateRegistration()
{
    auto &handlers = enabledHandlers();
    handlers.erase(std::remove(handlers.begin(), handlers.end(), this), handlers.end());
    if (m_enabled && m_complete) {
        installFilter();
        handlers.push_back(this);
    }
}

QQuickWindow *QZBackHandler::window() const
{
    QQuickItem *item = itemOf(parent());
    return item ? item->window() : nullptr;
}

bool QZBackHandler::shown() const
{
    QQuickItem *item = itemOf(parent());
    return item && item->isVisible();
}

QZBackHandler *QZBackHandler::topOf(QQuickWindow *window)
{
    const auto &handlers = enabledHandlers();
    QZBackHandler *pages = nullptr;
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        if ((*it)->window() != window || !(*it)->shown()) {
            continue;
        }
        if (!(*it)->m_pages) {
            return *it;
        }
        pages = pages ? pages : *it;
    }
    return pages;
}
