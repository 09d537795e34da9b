#include "common/message/message_manager.h"

#include "common/event_bus/event_bus_util.h"
#include "common/message/message_count_event.h"
#include "common/message/message_net_api.h"
#include "common/session/login_event.h"
#include "common/session/user_model.h"
#include "common/utils/sp_utils.h"

#include <QPointer>
#include <QQmlEngine>
#include <algorithm>

namespace {
int storedCount()
{
    const std::optional<qint64> stored = SpUtils::getInt(QString::fromLatin1(MessageManager::kUnreadCountKey));
    return int(std::max<qint64>(0, stored.value_or(0)));
}
} // namespace

MessageManager::MessageManager()
    : m_unreadCount(storedCount())
{
    m_shown = unreadCount();
    connect(&UserModel::get(), &UserModel::sessionChanged, this, &MessageManager::sessionChanged);
    EventBusUtil::listen<LoginEvent>(this, [this](const LoginEvent &event) {
        if (event.loginStatus == 0) {
            setCount(0);
        } else {
            // Never fails: a failed fetch counts as 0.
            refreshReadNum();
        }
    });
}

int MessageManager::unreadCount() const
{
    return UserModel::get().isTokenEmpty() ? 0 : m_unreadCount;
}

void MessageManager::sessionChanged()
{
    if (unreadCount() != m_shown) {
        m_shown = unreadCount();
        Q_EMIT unreadCountChanged();
        EventBusUtil::fire(MessageCountEvent {});
    }
}

MessageManager &MessageManager::instance()
{
    static MessageManager *manager = new MessageManager;
    return *manager;
}

MessageManager *MessageManager::create(QQmlEngine *, QJSEngine *)
{
    MessageManager *manager = &instance();
    QQmlEngine::setObjectOwnership(manager, QQmlEngine::CppOwnership);
    return manager;
}

void MessageManager::setCount(int count)
{
    m_unreadCount = std::max(0, count);
    // The store ignores writes while it is not open; the count in memory still works.
    SpUtils::setInt(QString::fromLatin1(kUnreadCountKey), m_unreadCount);
    if (unreadCount() != m_shown) {
        m_shown = unreadCount();
        Q_EMIT unreadCountChanged();
    }
    EventBusUtil::fire(MessageCountEvent {});
}

QCoro::Task<void> MessageManager::refreshReadNum()
{
    QPointer<MessageManager> self(this);
    co_await UserModel::get().waitUntilLoaded();
    const QString token = UserModel::get().getToken();
    if (token.isEmpty()) {
        if (self) {
            setCount(0);
        }
        co_return;
    }
    const int count = co_await getMessageListUnreadNum();
    if (self && UserModel::get().getToken() == token) {
        setCount(count);
    }
}

void MessageManager::read()
{
    if (unreadCount() == 0) {
        return;
    }
    setCount(0);
}

void MessageManager::reloadForTest()
{
    MessageManager &manager = instance();
    manager.m_unreadCount = storedCount();
    if (manager.unreadCount() != manager.m_shown) {
        manager.m_shown = manager.unreadCount();
        Q_EMIT manager.unreadCountChanged();
    }
}
