#pragma once

#include "common/config/app_config.h"
#include "common/config/build_settings.h"
#include "fake_backend.h"

#include <QSettings>
#include <QTemporaryDir>

// Two fake back ends, one behind the API host and one behind the message host (every environment),
// so a test sees which host each request went to. The previous settings come back afterwards.
struct SplitHosts {
    FakeBackend api;
    FakeBackend message;
    QTemporaryDir dir;
    QByteArray previousSettings = qgetenv("LUMO_SETTINGS");

    bool start()
    {
        if (!api.start() || !message.start()) {
            return false;
        }
        QSettings s(dir.filePath("settings.ini"), QSettings::IniFormat);
        for (const char *env : { "dev", "test", "online" }) {
            s.setValue(QStringLiteral("hosts/api_") + QLatin1String(env), api.baseUrl());
            s.setValue(QStringLiteral("hosts/message_") + QLatin1String(env), message.baseUrl());
        }
        s.setValue("network/extra_ca_file", FakeBackend::caFile());
        s.sync();
        qputenv("LUMO_SETTINGS", dir.filePath("settings.ini").toUtf8());
        BuildSettings::reload();
        return true;
    }

    ~SplitHosts()
    {
        qputenv("LUMO_SETTINGS", previousSettings);
        BuildSettings::reload();
    }
};
