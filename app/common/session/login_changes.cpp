#include "common/session/login_changes.h"

#include "common/session/login_event.h"
#include "common/session/user_model.h"

#include <memory>

EventSubscription listenToLoginChanges(QObject *context, std::function<void(bool loggedIn)> onChange)
{
    // The state seen last: the announced status and the session's token (memory only, never shown).
    struct Seen {
        bool loggedIn;
        QString token;
    };
    auto seen = std::make_shared<Seen>(Seen { UserModel::get().isTokenNotEmpty(), UserModel::get().getToken() });
    return EventBusUtil::listen<LoginEvent>(context, [seen, onChange = std::move(onChange)](const LoginEvent &event) {
        const Seen now { event.loginStatus == 1, UserModel::get().getToken() };
        if (now.loggedIn == seen->loggedIn && now.token == seen->token) {
            return;
        }
        *seen = now;
        onChange(now.loggedIn);
    });
}
