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

QQuickItem *pageAreaOf(QQuickWindow *window)
{
    return window ? window->contentItem()->findChild<QQuickItem *>(QLatin1String(kPageAreaName)) : nullptr;
}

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
    QObject *entry = component.beginCreate(engine->rootContext());
    if (!entry) {
        qCCritical(lcApp) << "overlay entry" << qmlFile << "failed:" << component.errorString();
        return nullptr;
    }
    // A dialogue or sheet (a popup: Qt draws it in the window's own overlay layer whatever its
    // parent) sits and dims in the page area; the other entries span the content item.
    QQuickItem *area = entry->inherits("QQuickPopup") ? pageAreaOf(window) : nullptr;
    QVariantMap initial = properties;
    initial.insert(QStringLiteral("parent"), QVariant::fromValue(area ? area : window->contentItem()));
    component.setInitialProperties(entry, initial);
    component.completeCreate();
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
