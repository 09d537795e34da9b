#include "qz_overlay.h"

#include "common/utils/global_screen_utils.h"
#include "common/utils/log.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

namespace QZOverlay {

namespace {

QQmlEngine *engineFor(QObject *context, QQuickWindow *window)
{
    // Callers without a page of their own pass no context (qmlEngine does not take null).
    if (QQmlEngine *engine = context ? qmlEngine(context) : nullptr) {
        return engine;
    }
    // A QQuickView's content item is not a QML object; its children (the root item) are.
    const auto children = window->contentItem()->childItems();
    for (QQuickItem *child : children) {
        if (QQmlEngine *engine = qmlEngine(child)) {
            return engine;
        }
    }
    return nullptr;
}

} // namespace

QQuickWindow *windowOf(QObject *context)
{
    if (auto *item = qobject_cast<QQuickItem *>(context)) {
        if (item->window()) {
            return item->window();
        }
    }
    if (auto *window = qobject_cast<QQuickWindow *>(context)) {
        return window;
    }
    QObject *global = GlobalScreenUtils::context();
    if (global && global != context) {
        return windowOf(global);
    }
    return nullptr;
}

QObject *createEntry(QObject *context, const QString &qmlFile, const QVariantMap &properties)
{
    QQuickWindow *window = windowOf(context);
    if (!window) {
        return nullptr;
    }
    QQmlEngine *engine = engineFor(context, window);
    if (!engine) {
        qCWarning(lcApp) << "no QML engine for the overlay of" << context;
        return nullptr;
    }
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/App/") + qmlFile));
    QVariantMap initial = properties;
    initial.insert(QStringLiteral("parent"), QVariant::fromValue(window->contentItem()));
    QObject *entry = component.createWithInitialProperties(initial, engine->rootContext());
    if (!entry) {
        qCCritical(lcApp) << "overlay entry" << qmlFile << "failed:" << component.errorString();
        return nullptr;
    }
    entry->setParent(window->contentItem());
    QQmlEngine::setObjectOwnership(entry, QQmlEngine::CppOwnership);
    return entry;
}

bool removeEntry(QObject *entry)
{
    if (!entry) {
        return false;
    }
    if (auto *item = qobject_cast<QQuickItem *>(entry)) {
        item->setVisible(false);
        item->setParentItem(nullptr);
    }
    entry->deleteLater();
    return true;
}

} // namespace QZOverlay
