#pragma once

#include "common/widgets/navigation/navigation.h"

class QZRouteResult;

// The one login sheet and the phone-binding sheet. Features ask Navigation for them
// (showLoginSheet, login); the shell answers with these at start-up.
QZRouteResult *showLoginHalfScreen(QObject *context, LoginSheetOptions options = {});
// The phone-binding sheet on its own: true only when it closed after a successful binding.
QZRouteResult *showBindingPhone(QObject *context);
