#include "common/platform/platform_services.h"

#include <QPointer>
#include <QVector>
#include <utility>

namespace {
QVector<std::pair<QString, QPointer<QObject>>> &registry()
{
    static QVector<std::pair<QString, QPointer<QObject>>> entries;
    return entries;
}
} // namespace

void PlatformServices::registerService(const QString &key, QObject *service)
{
    for (auto &entry : registry()) {
        if (entry.first == key) {
            entry.second = service;
            return;
        }
    }
    registry().append({key, service});
}

QObject *PlatformServices::service(const QString &key)
{
    for (const auto &entry : registry()) {
        if (entry.first == key) {
            return entry.second.data();
        }
    }
    return nullptr;
}

QStringList PlatformServices::registeredKeys()
{
    QStringList keys;
    for (const auto &entry : registry()) {
        keys << entry.first;
    }
    return keys;
}

void PlatformServices::clearForTest()
{
    registry().clear();
}
