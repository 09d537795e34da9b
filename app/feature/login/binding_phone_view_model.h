#pragma once

#include "feature/login/login_view_model.h"

#include <QString>
#include <qcorotask.h>

// The phone-binding operations. Their toasts use the application-wide context, so they show even
// when the sheet has closed.

// Asks for a binding code; gives the envelope's status, or -1 when no reply came. Every status but
// 200 and 552 (the number belongs to another account) is toasted.
QCoro::Task<int> bindingSendVerifyCode(QString phone, VerifyCodeType type);
// Binds the number; on success marks the stored profile as bound.
QCoro::Task<bool> bindingMobile(QString phone, QString code, VerifyCodeType type);
// Developer pages only: removes the number's binding through the development API host.
QCoro::Task<bool> unBindingMobile(QString phone);
