#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>

class EasyRefresh;

// Made by a list's owner (usually its view model) to end a refresh or a load and to start a
// refresh. The list's header and footer bind their finish operations into it; every operation does
// nothing while nothing is bound, and nothing reaches a list that has been destroyed.
class EasyRefreshController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit EasyRefreshController(QObject *parent = nullptr);

    Q_INVOKABLE void finishRefresh();
    Q_INVOKABLE void finishLoad(bool noMore = false);
    Q_INVOKABLE void resetLoadState();
    Q_INVOKABLE void callRefresh(int duration = 300);
    Q_INVOKABLE void dispose();

    // Ends a refresh; hasMore decides whether the footer forgets an earlier no-more state or
    // enters it without a load.
    Q_INVOKABLE void qzFinishRefresh(bool hasMore);
    // Ends a load.
    Q_INVOKABLE void qzFinishLoad(bool hasMore);

    void bindEasyRefreshState(EasyRefresh *state);
    void bindRefreshIndicator(QObject *owner, std::function<void(bool success, bool noMore)> finish);
    void bindLoadIndicator(
        QObject *owner, std::function<void(bool success, bool noMore)> finish, std::function<void()> reset);

    EasyRefresh *boundState() const;
    // Forgets whatever `owner` (a list or one of its indicators) bound here.
    void release(const QObject *owner);

private:
    // Each callback is kept with the object that owns it, so a destroyed list is never called.
    QPointer<QObject> m_refreshOwner;
    std::function<void(bool, bool)> m_finishRefreshCallback;
    QPointer<QObject> m_loadOwner;
    std::function<void(bool, bool)> m_finishLoadCallback;
    std::function<void()> m_resetLoadStateCallback;
    QPointer<EasyRefresh> m_boundState;
};
