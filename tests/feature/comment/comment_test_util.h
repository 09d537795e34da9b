#pragma once

#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "toast_log.h"

#include <QObject>
#include <QStringList>

// Shared by the comment tests: the session as a test wants it and the toasts shown meanwhile.
namespace CommentTest {

inline void logOut()
{
    UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
}

// Logged in as `uid` (7 unless told); `bound` absent stores no profile at all.
inline void logIn(std::optional<bool> bound = true, qint64 uid = 7)
{
    logOut();
    UserBeanData user;
    user.uid = uid;
    user.token = uid == 7 ? QStringLiteral("t") : QStringLiteral("t%1").arg(uid);
    UserModel::get().saveUserData(user);
    if (bound) {
        UserInfo info;
        info.uid = uid;
        info.nickname = QStringLiteral("小鱼");
        info.avatar = QStringLiteral("https://img.example/7.png");
        info.isBindMobile = *bound;
        UserModel::get().saveUserInfo(info);
    }
}

using ToastLog = TestSupport::ToastLog;

} // namespace CommentTest
