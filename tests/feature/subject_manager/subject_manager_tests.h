#pragma once

#include <QObject>

/* Factories that hand out three test objects as plain QObjects. */
QObject *makeSubjectManagerApiTest();
QObject *makeSubjectManagerListsTest();
QObject *makeSubjectManagerPageTest();
