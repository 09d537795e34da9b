#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// One loading indicator in the middle of the window, above everything. Calls are not counted:
// one dismiss (or the end of any timed show) takes the overlay away.
class QZLoading : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool showing READ showing NOTIFY loadingChanged)

public:
    enum LoadingKind { Spinner, Number };
    Q_ENUM(LoadingKind)

    static QZLoading *instance();
    static QZLoading *create(QQmlEngine *, QJSEngine *);

    // `milliseconds` -1: until dismissed. A second show while one is on screen keeps the first
    // indicator (the new kind is not used).
    static void showLoading(QObject *context, LoadingKind loadingWidget = Spinner, int milliseconds = -1);
    static void dismissLoading();

    Q_INVOKABLE void show(QObject *context, int loadingWidget = Spinner, int milliseconds = -1);
    Q_INVOKABLE void dismiss() { dismissLoading(); }

    bool showing() const { return _showing; }
    static QObject *overlayEntry() { return instance()->_overlayEntry.data(); }
    static LoadingKind kind() { return instance()->_kind; }

Q_SIGNALS:
    void loadingChanged();

private:
    QZLoading() = default;

    QPointer<QObject> _overlayEntry;
    bool _showing = false;
    LoadingKind _kind = Spinner;
};
