/*
 * Defines the client's logging categories, with info as their default threshold.
 */
#include "common/utils/log.h"

Q_LOGGING_CATEGORY(lcApp, "lumo.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNet, "lumo.net", QtInfoMsg)
Q_LOGGING_CATEGORY(lcChannel, "lumo.channel", QtInfoMsg)
