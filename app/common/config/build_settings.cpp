#include "common/config/build_settings.h"

#include "common/utils/log.h"

#include <QHash>
#include <QSettings>
#include <optional>

namespace {

using Table = QHash<QString, QVariant>;

void readInto(Table &table, const QString &path)
{
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        qCCritical(lcApp) << "settings file unreadable:" << path;
        return;
    }
    for (const QString &key : ini.allKeys()) {
        table.insert(key, ini.value(key));
    }
}

std::optional<Table> &cache()
{
    static std::optional<Table> table;
    return table;
}

const Table &table()
{
    if (!cache()) {
        Table t;
        readInto(t, QStringLiteral(":/config/default_settings.ini"));
        const QString overridePath = qEnvironmentVariable("LUMO_SETTINGS");
        if (!overridePath.isEmpty()) {
            readInto(t, overridePath);
        }
        cache() = std::move(t);
    }
    return *cache();
}

} // namespace

QString BuildSettings::string(const QString &key)
{
    return value(key).toString();
}

QVariant BuildSettings::value(const QString &key, const QVariant &fallback)
{
    return table().value(key, fallback);
}

void BuildSettings::reload()
{
    cache().reset();
}
