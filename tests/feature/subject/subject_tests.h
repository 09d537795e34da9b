#pragma once

#include <QObject>

QObject *makeSubjectApiTest();
QObject *makeSubjectDetailViewModelTest();
