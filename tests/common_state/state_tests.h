#pragma once

#include <QCoreApplication>
#include <QObject>

// Runs queued work (bus deliveries, store operations) until nothing is left.
inline void drain()
{
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

QObject *makeEventBusTest();
QObject *makeSpUtilsTest();
QObject *makeUserModelTest();
QObject *makeThemeTest();
QObject *makeColorsTextTest();
