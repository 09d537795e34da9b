#pragma once

#include "task_state.h"

#include <QObject>
#include <functional>

class EasyRefreshController;

// What the header and footer indicators see of the refresh engine: the shared task state and the
// programmatic-call flags, the finger, the frame clock, and the two actions they start.
class RefreshIndicatorHost : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual EasyRefreshController *controller() const = 0;

    virtual const TaskState &taskState() const = 0;
    virtual void setTaskState(const TaskState &state) = 0;
    virtual bool callRefreshFlag() const = 0;
    virtual void setCallRefreshFlag(bool value) = 0;
    virtual bool callLoadFlag() const = 0;
    virtual void setCallLoadFlag(bool value) = 0;
    virtual bool isTaskIndependent() const = 0;
    virtual bool isRefreshEnabled() const = 0;
    virtual bool isLoadEnabled() const = 0;
    // Whether a finger is on the list.
    virtual bool focus() const = 0;

    // Whether a layout pass runs now; changes that would alter it wait for its end.
    virtual bool frameInProgress() const = 0;
    virtual void requestFrame() = 0;
    // Runs `callback` after the current (or next) layout pass, unless `context` is gone.
    virtual void postFrame(QObject *context, std::function<void()> callback) = 0;
    // Runs `callback` after `ms` of the engine's clock, unless `context` is gone.
    virtual void scheduleAfter(int ms, QObject *context, std::function<void()> callback) = 0;

signals:
    void taskStateChanged();
    void callRefreshChanged(bool value);
    void callLoadChanged(bool value);
    // The refresh or load action: the owner starts its request and ends it through the controller.
    void refreshRequested();
    void loadRequested();
};
