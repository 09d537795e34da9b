/*
 * Reads the uid from the session's profile on each request and forwards sessionChanged as changed,
 * so bindings fetch it again.
 */
#include "feature/me/about_page_state.h"

#include "common/session/user_model.h"

AboutPageState::AboutPageState(QObject *parent)
    : QObject(parent)
{
    connect(&UserModel::get(), &UserModel::sessionChanged, this, &AboutPageState::changed);
}

QString AboutPageState::userId() const
{
    const auto info = UserModel::get().getUserInfo();
    return info && info->uid ? QString::number(*info->uid) : QString();
}
