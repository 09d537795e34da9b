/*
 * Factories that let main build each test object without seeing its class.
 */
#pragma once

#include <QObject>

QObject *makeSubjectApiTest();
QObject *makeSubjectDetailViewModelTest();
QObject *makeSubjectHeaderVMTest();
QObject *makeSubjectDetailListTest();
QObject *makeSubjectEventTest();
QObject *makeSubjectLiveRowsTest();
