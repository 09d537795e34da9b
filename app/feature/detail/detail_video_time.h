#pragma once

#include <QString>
#include <QtGlobal>

// The video body's time label: position and duration in whole seconds as "mm:ss/mm:ss"; minutes
// keep every digit beyond two (3725 s reads "62:05").
QString detailVideoTimeText(qint64 positionSeconds, qint64 durationSeconds);
