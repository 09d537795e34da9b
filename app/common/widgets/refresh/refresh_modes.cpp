/*
 * Builds the text form of the modes from Qt's enum metadata, so Refreshed becomes
 * "RefreshMode.refreshed".
 */
#include "refresh_modes.h"

#include <QMetaEnum>

namespace {
QString lowerFirst(const char *key)
{
    // valueToKey() returns null for an undeclared value; the text is then the bare prefix.
    QString name = QString::fromLatin1(key ? key : "");
    if (!name.isEmpty()) {
        name[0] = name[0].toLower();
    }
    return name;
}
} // namespace

QString RefreshMode::toString(Value value)
{
    const auto meta = QMetaEnum::fromType<Value>();
    return QStringLiteral("RefreshMode.") + lowerFirst(meta.valueToKey(value));
}

QString LoadMode::toString(Value value)
{
    const auto meta = QMetaEnum::fromType<Value>();
    return QStringLiteral("LoadMode.") + lowerFirst(meta.valueToKey(value));
}
