#pragma once

#include "common/base/disposable.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Base of every page's view model. QML binds to its properties; `changed()` is the one
// notification a page rebuilds on (subclasses may add finer NOTIFY signals). After dispose() it
// ignores notifications, so late asynchronous answers for a closed page have no effect.
class BaseViewModel : public QObject, public Disposable
{
    Q_OBJECT
    Q_PROPERTY(bool disposed READ isDisposed NOTIFY changed)
public:
    explicit BaseViewModel(QObject *parent = nullptr);

    Q_INVOKABLE void notifyListeners();
    Q_INVOKABLE virtual void dispose();

Q_SIGNALS:
    void changed();
};
