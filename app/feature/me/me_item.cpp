/*
 * Works out what a row of the personal page shows, its badge and themed icon, and carries a tap
 * from QML back to the row's C++ action. Rows go out as plain maps without the action, so the key
 * is the only link between the two directions.
 */
#include "feature/me/me_item.h"

#include "common/theme/app_screen_media.h"

#include <QVariant>
#include <QVariantMap>

int meBadgeWidth(int count)
{
    if (count <= 0) {
        return 0;
    }
    if (count < 10) {
        return 14;
    }
    return count < 100 ? 18 : 24;
}

QString meBadgeText(int count)
{
    if (count <= 0) {
        return {};
    }
    return count < 100 ? QString::number(count) : QStringLiteral("99+");
}

QString meIcon(const QString &lightName, const QString &darkName)
{
    // The theme is read at the time of the call and the result is a fixed address, so rows must be
    // built again after a theme change.
    const QString &name = AppScreenMedia::theme() == Brightness::light ? lightName : darkName;
    return QStringLiteral("qrc:/qt/qml/App/assets/images/") + name + QStringLiteral(".svg");
}

QVariantList meItemsToVariant(const QList<MeItem> &items)
{
    QVariantList out;
    out.reserve(items.size());
    for (const MeItem &item : items) {
        // A plain map, so QML reads the row without any type registration.
        out << QVariantMap { { QStringLiteral("key"), item.key }, { QStringLiteral("title"), item.title },
            { QStringLiteral("icon"), item.icon }, { QStringLiteral("count"), item.count },
            { QStringLiteral("enabled"), item.enabled }, { QStringLiteral("badgeWidth"), item.badgeWidth() },
            { QStringLiteral("badgeText"), item.badgeText() } };
    }
    return out;
}

bool tapMeItem(const QList<MeItem> &items, const QString &key)
{
    for (const MeItem &item : items) {
        if (item.key == key) {
            // The first row with the key decides: if it is disabled or has no action the search
            // ends here, even if a later row has the same key.
            if (!item.enabled || !item.onTap) {
                return false;
            }
            item.onTap();
            return true;
        }
    }
    return false;
}
