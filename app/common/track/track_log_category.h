#pragma once

#include <QLoggingCategory>

// Analytics: errors here are logged and never reach the user.
Q_DECLARE_LOGGING_CATEGORY(lcTrack)
