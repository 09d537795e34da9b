#pragma once

#include "common/config/app_config.h"
#include "common/config/build_settings.h"
#include "common/utils/sp_utils.h"
#include "fake_backend.h"
#include "test_support.h"

#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QObject>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// A fake back end that the client's API host points at, for one test function, and fresh preferences.
struct BackendFixture {
    FakeBackend server;
    QTemporaryDir dir;
    QByteArray previousSettings = qgetenv("LUMO_SETTINGS");

    bool start()
    {
        if (!server.start()) {
            return false;
        }
        QSettings s(dir.filePath("settings.ini"), QSettings::IniFormat);
        s.setValue("hosts/api_online", server.baseUrl());
        s.setValue("network/extra_ca_file", FakeBackend::caFile());
        s.sync();
        qputenv("LUMO_SETTINGS", dir.filePath("settings.ini").toUtf8());
        BuildSettings::reload();
        AppConfig::setNetEnvironmentForTest(NetEnvironment::online);
        return true;
    }

    ~BackendFixture()
    {
        qputenv("LUMO_SETTINGS", previousSettings);
        BuildSettings::reload();
    }
};

// Empties the preferences file and opens the store again.
inline bool freshPreferences()
{
    SpUtils::closeForTest();
    QFile::remove(SpUtils::filePath());
    return TestSupport::awaitVoid(SpUtils::init());
}

// Collects log lines while alive.
class LogCollector
{
public:
    LogCollector()
    {
        lines().clear();
        m_previous = qInstallMessageHandler(&LogCollector::collect);
    }
    ~LogCollector() { qInstallMessageHandler(m_previous); }
    int count(const QString &part) const
    {
        int n = 0;
        for (const QString &line : lines()) {
            n += line.contains(part) ? 1 : 0;
        }
        return n;
    }
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }

private:
    static void collect(QtMsgType, const QMessageLogContext &, const QString &msg) { lines() << msg; }
    QtMessageHandler m_previous = nullptr;
};

// main() of the tests of the shell's services: a GUI application under the name whose folders the
// tests use, with the debug lines (settings and version check) that the tests read.
#define LUMO_SERVICES_TEST_MAIN(TestClass)                                                                             \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QGuiApplication app(argc, argv);                                                                               \
        QCoreApplication::setApplicationName(QStringLiteral("lumo-shell-services-test"));                              \
        QLoggingCategory::setFilterRules(QStringLiteral("lumo.*.debug=true"));                                         \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
