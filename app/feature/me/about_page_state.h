#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The about page's one changing fact: the user id of the stored profile, following the session.
class AboutPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString userId READ userId NOTIFY changed)

public:
    explicit AboutPageState(QObject *parent = nullptr);

    // The id in decimal; empty while no profile with an id is stored.
    QString userId() const;

Q_SIGNALS:
    void changed();
};
