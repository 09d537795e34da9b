#pragma once

#include "common/track/track_enums.h"

#include <QJSValue>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

class QZRouteResult;
class QQmlEngine;
class QJSEngine;

struct LoginSheetOptions {
    // The analytics page of the feature that asks for the login.
    TrackPage eventPage = TrackPage::other;
    // Whether a subscribe button asked (analytics only).
    bool isFromSubscribeBtn = false;
    // A user without a bound phone number binds one before the sheet closes.
    bool needBindingPhone = false;
};

// The one login sheet. Every feature that needs a logged-in user opens it and may wait for its
// answer: true once a login (and a binding it asked for) succeeded, false when the user closed it.
// C++ callers await `LoginHalfScreen`; QML calls `LoginHalfScreen.show(item, options)` and reads
// the returned result's `finished(result)`.
QCoro::Task<bool> LoginHalfScreen(QObject *context, LoginSheetOptions options = {});
QZRouteResult *showLoginHalfScreen(QObject *context, LoginSheetOptions options = {});

// The phone-binding sheet on its own: true only when it closed after a successful binding.
QCoro::Task<bool> BindingPhone(QObject *context);
QZRouteResult *showBindingPhone(QObject *context);

// The QML face of the two sheets.
class LoginHalfScreenQml : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("common/widgets/qz_overlay/qz_route_result.h")
    QML_NAMED_ELEMENT(LoginHalfScreen)
    QML_SINGLETON

public:
    static LoginHalfScreenQml *instance();
    static LoginHalfScreenQml *create(QQmlEngine *, QJSEngine *);

    // options: eventPage (a TrackPage number), isFromSubscribeBtn, needBindingPhone.
    Q_INVOKABLE QZRouteResult *show(QObject *context, const QJSValue &options = {});
    Q_INVOKABLE QZRouteResult *showBinding(QObject *context);

private:
    LoginHalfScreenQml() = default;
};
