/*
 * Writes a key as text, giving a whole scale a decimal: 2 becomes 2.0, while 1.5 stays.
 */
#include "common/image/network_image_key.h"

QString NetworkImageKey::toString() const
{
    QString number = QString::number(scale, 'g', 15);
    if (!number.contains(QLatin1Char('.')) && !number.contains(QLatin1Char('e'))) {
        number += QStringLiteral(".0");
    }
    // Both arguments go in at once, so a %2 inside the address is left alone.
    return QStringLiteral("TNNetworkImage(\"%1\", scale: %2)").arg(url, number);
}
