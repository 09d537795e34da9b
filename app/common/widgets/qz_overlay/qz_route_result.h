#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcorotask.h>

// The result of a modal dialogue or sheet: `finished` is emitted once, with true or false when a
// control closed it and with an invalid QVariant (undefined in QML) when it was dismissed.
// The view asks to close through `closeRequested`; whatever runs after the close (a button's
// action) runs after `finished`.
class QZRouteResult : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the dialogue and sheet functions")
    Q_PROPERTY(bool done READ done NOTIFY finished)
    Q_PROPERTY(QVariant result READ result NOTIFY finished)
    // The view on screen (the dialogue or sheet popup); null once it is gone.
    Q_PROPERTY(QObject *entry READ entry CONSTANT)

public:
    explicit QZRouteResult(QObject *parent = nullptr);
    // Finishes without a value when it goes unanswered.
    ~QZRouteResult() override;

    bool done() const { return _done; }
    QVariant result() const { return _result; }
    QObject *entry() const { return parent(); }

    // Closes with `value`, then runs `after` (once closed). Ignored when already closed.
    void complete(const QVariant &value, const std::function<void()> &after = {});

    // Handed to QML: once finished, the JavaScript engine owns it (it lives while QML holds it).
    // A result kept only by C++ is deleted after `finished`; C++ callers connect to the signal.
    void setHandedToQml(bool value) { _handedToQml = value; }
    bool handedToQml() const { return _handedToQml; }

    // The view was closed another way (back, barrier, swipe): no value, no action.
    Q_INVOKABLE void dismissed() { complete(QVariant()); }

Q_SIGNALS:
    void closeRequested();
    void finished(const QVariant &result);

private:
    bool _done = false;
    bool _handedToQml = false;
    QVariant _result;
};

// The result of `route`, awaited: also comes back, with no value, when the route goes unanswered
// with its view (a window closed under it), which an await on `finished` alone never would. The
// caller resumes from the event loop, never inside the route's signal. At once for a finished
// route; no value for none.
QCoro::Task<QVariant> awaitRouteResult(QZRouteResult *route);
