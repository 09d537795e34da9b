#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// What a managed item's cell shows as its title.
class SubjectManagerFeedText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static SubjectManagerFeedText *create(QQmlEngine *, QJSEngine *);

    // The item's title for a plain item (type 0), else its text; empty text when absent or when
    // `feed` is not a FeedBeanData.
    Q_INVOKABLE static QString title(const QVariant &feed);

private:
    SubjectManagerFeedText() = default;
};
