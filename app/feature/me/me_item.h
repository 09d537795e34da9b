#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

// The width of the red unread badge: 14 below 10, 18 up to 99, 24 from 100 on (nothing to draw
// at 0 or below).
int meBadgeWidth(int count);
// Its text: the number up to 99, "99+" from 100 on; empty at 0 or below.
QString meBadgeText(int count);
// The asset address of a row icon for the current theme: the light asset in the light theme.
QString meIcon(const QString &lightName, const QString &darkName);

// One row of a SelectionForItemsWidget. The tap action stays in C++; QML taps a row by its key.
struct MeItem {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(int count MEMBER count)
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(int badgeWidth READ badgeWidth)
    Q_PROPERTY(QString badgeText READ badgeText)

public:
    QString key;
    QString title;
    QString icon;
    std::function<void()> onTap;
    int count = 0;
    bool enabled = true;

    int badgeWidth() const { return meBadgeWidth(count); }
    QString badgeText() const { return meBadgeText(count); }
};

// For QML: the rows as a list of maps with the fields above and the badge's width and text.
QVariantList meItemsToVariant(const QList<MeItem> &items);
// Runs the tap of the enabled row with that key; false when there is none or it is disabled.
bool tapMeItem(const QList<MeItem> &items, const QString &key);
