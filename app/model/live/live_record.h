#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One record that several screens show at once (a feed item, a topic): every list row, route
// argument and page that shows it holds this same object, so a change made in place is seen by all
// of them. Whoever changes the record in place calls execNotify() once; each holder redraws on
// `changed`. The id reaches QML as decimal text: a JavaScript number loses digits above 2^53.
class LiveRecord : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("handed out by LiveRecords")
    Q_PROPERTY(QString id READ idText CONSTANT)

public:
    explicit LiveRecord(qint64 id, QObject *parent = nullptr);

    qint64 id() const { return m_id; }
    QString idText() const { return QString::number(m_id); }

    // Tells every holder that the record was changed in place.
    void execNotify() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

private:
    const qint64 m_id;
};
