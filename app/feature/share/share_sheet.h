#pragma once

#include "feature/share/share_sdk_utils.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class QZRouteResult;
class ShareWidgetState;

// The ordinary share sheet: ShareWidget in a half-screen sheet. A close without a result (its
// cancel row, a tap outside, Escape) reaches the caller's callback once, as ("", absent).
namespace ShareSheet {
// The sheet's route, or null when `context` has no window (logged).
QZRouteResult *open(QPointer<QObject> context, ShareSetupArgs args, QList<SharePlatform> platforms);
} // namespace ShareSheet

// Hands a state object made in C++ to the QML view that the sheet builds.
class ShareSheetRegistry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ShareSheetRegistry *instance();
    static ShareSheetRegistry *create(QQmlEngine *, QJSEngine *);

    int put(QObject *state);
    Q_INVOKABLE QObject *take(int ticket);

private:
    ShareSheetRegistry() = default;
    int _next = 1;
    QHash<int, QPointer<QObject>> _waiting;
};
