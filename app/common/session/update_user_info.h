#pragma once

#include <qcorotask.h>

// Refreshes the logged-in user's profile. Transfer failures and failed statuses are ignored (the
// stored profile stays); only a reply that cannot be read as an envelope fails the task.
QCoro::Task<void> updateUserInfo();

// Logs in the developer test account from the build settings (developer pages only).
QCoro::Task<void> defaultLogin();
