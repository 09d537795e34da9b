#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

class QQuickItem;
class QQuickWindow;
class QQmlEngine;

// Overlay entries above every page of a window. The shared components (toast, loading,
// dialogues, sheets) put their QML views straight into the window's content item, above the
// root item, so they work in any QQuickWindow without the page having to host them.
namespace QZOverlay {

// The object name of the item that holds a window's pages (below its desktop title bar).
inline constexpr char kPageAreaName[] = "windowPageArea";
// That item of `window`; null in a window without one.
QQuickItem *pageAreaOf(QQuickWindow *window);

// The window a UI context belongs to: an item's window, a window itself, or - for a context
// without a window - the application-wide context (GlobalScreenUtils::context()). Null when none.
QQuickWindow *windowOf(QObject *context);

// Creates the QML file `qmlFile` (relative to the App module, e.g.
// "common/widgets/qz_toast/ToastView.qml") with `properties` in the window of `context`,
// parented to its content item so it lives no longer than the window. Null when the context
// has no window or the file fails to load (logged).
QObject *createEntry(QObject *context, const QString &qmlFile, const QVariantMap &properties);

// Takes an entry out of its window and deletes it later. False when it was already gone.
bool removeEntry(QObject *entry);

} // namespace QZOverlay
