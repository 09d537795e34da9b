/*
 * Runs three test objects one after another in one process: each is made by its factory when its
 * turn comes and destroyed before the next, and their failure counts are added up.
 */
#include "services_fixture.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QtTest>
#include <memory>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumo-shell-services-test"));
    // The tests read debug lines (settings and version check).
    QLoggingCategory::setFilterRules(QStringLiteral("lumo.*.debug=true"));
    int failures = 0;
    for (auto make : { makeCidManagerTest, makeConfigManagerTest, makeUpgradeTest }) {
        std::unique_ptr<QObject> test(make());
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures;
}
