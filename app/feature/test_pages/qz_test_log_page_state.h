#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The pieces of the test log as the viewer shows them: the file's text split at every
// "|newline|:", in order (an empty text gives one empty piece).
QStringList splitTestLog(const QString &text);

// The test-log viewer: the log file written by test builds, one row per piece.
class QZTestLogPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList pieces READ pieces NOTIFY changed)

public:
    explicit QZTestLogPageState(QObject *parent = nullptr);

    QStringList pieces() const { return _pieces; }
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void changed();

private:
    QStringList _pieces;
};
