#pragma once

#include <QLoggingCategory>

// One logger for the whole client: qCDebug / qCInfo / qCCritical on these categories give the
// debug, info and error levels. Enable debug output with QT_LOGGING_RULES="lumo.*.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcNet)
Q_DECLARE_LOGGING_CATEGORY(lcChannel)
