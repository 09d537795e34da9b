#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Flags the content-source page sets for the manager page that opened it: a source was added, and
// the sources' last poll reported a successful sync. The manager page reads and clears both when
// that page closes.
class AddSourceTip : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool sourceAdded MEMBER sourceAdded NOTIFY changed)
    Q_PROPERTY(bool syncSuccess MEMBER syncSuccess NOTIFY changed)

public:
    using QObject::QObject;

    bool sourceAdded = false;
    bool syncSuccess = false;

signals:
    void changed();
};
