#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QTest>

// Runs queued work (bus deliveries, store operations) until nothing is left.
inline void drain()
{
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// main() of the tests of shared state (bus, preferences, session, theme): a GUI application under
// the name whose folders the tests use.
#define LUMO_STATE_TEST_MAIN(TestClass)                                                                                \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QGuiApplication app(argc, argv);                                                                               \
        QCoreApplication::setApplicationName(QStringLiteral("lumo-state-test"));                                       \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
