#pragma once

#include "model/feed/feed_bean_data.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// When the subscribe guide bar of the detail page shows: after a reaction on an item whose topic
// the user does not follow, at most once per local calendar day ("zolTimestamp").
class ZolGuideViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showFlag READ showFlag NOTIFY showFlagChanged)

public:
    static constexpr auto kZolTimestampKey = "zolTimestamp";

    explicit ZolGuideViewModel(QObject *parent = nullptr);

    bool showFlag() const { return _showFlag; }
    qint64 lastTime() const { return _lastTime; }

    Q_INVOKABLE void updateShowState();
    void zolDidClick(const FeedBeanData &feed);
    Q_INVOKABLE void zolDidClick(const QVariant &feed);

Q_SIGNALS:
    void showFlagChanged();

private:
    bool _showFlag = false;
    qint64 _lastTime = 0;
};
