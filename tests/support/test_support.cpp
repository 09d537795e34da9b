/*
 * Waits for coroutines by pumping the event loop, and swaps the settings file named by
 * LUMO_SETTINGS, reloading BuildSettings after each change.
 */
#include "test_support.h"

#include "fake_backend.h"

#include "common/config/build_settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QUuid>

namespace TestSupport {

QString dataDir()
{
    return qEnvironmentVariable("LUMO_TEST_DATA");
}

bool awaitVoid(QCoro::Task<void> task, int timeoutMs)
{
    // awaitFor() keeps its result in an optional, which cannot hold void, so the wrapper yields
    // true: a value means finished, nullopt means timed out. An exception from the task still
    // reaches the caller.
    auto wrapped = [](QCoro::Task<void> inner) -> QCoro::Task<bool> {
        co_await std::move(inner);
        co_return true;
    };
    return awaitFor(wrapped(std::move(task)), timeoutMs).has_value();
}

ScopedHosts::ScopedHosts(const QString &baseUrl)
    : m_previous(qgetenv("LUMO_SETTINGS"))
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(dir);
    // The random name keeps tests that share the cache folder from overwriting each other's file.
    m_file = dir + QStringLiteral("/hosts-%1.ini").arg(QUuid::createUuid().toString(QUuid::Id128));
    {
        QSettings ini(m_file, QSettings::IniFormat);
        // Earlier settings are copied first so that the hosts and CA file written below win over
        // them.
        if (!m_previous.isEmpty()) {
            QSettings base(QString::fromLocal8Bit(m_previous), QSettings::IniFormat);
            for (const QString &key : base.allKeys()) {
                ini.setValue(key, base.value(key));
            }
        }
        for (const char *key : {"api_dev", "api_test", "api_online", "message_dev", "message_test", "message_online"}) {
            ini.setValue(QStringLiteral("hosts/") + QLatin1String(key), baseUrl);
        }
        ini.setValue(QStringLiteral("network/extra_ca_file"), FakeBackend::caFile());
        ini.sync();
    }
    qputenv("LUMO_SETTINGS", m_file.toLocal8Bit());
    BuildSettings::reload();
}

ScopedHosts::~ScopedHosts()
{
    // Nested objects must end in reverse order, since each restores what it found.
    qputenv("LUMO_SETTINGS", m_previous);
    BuildSettings::reload();
    QFile::remove(m_file);
}

void spin(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

} // namespace TestSupport
