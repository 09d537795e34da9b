#include "common/message/message_manager.h"

#include "common/event_bus/event_bus_util.h"
#include "common/message/message_count_event.h"
#include "common/message/message_net_api.h"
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
    const int previous = m_unreadCount;
    m_unreadCount = std::max(0, count);
    // The store ignores writes while it is not open; the count in memory still works.
    SpUtils::setInt(QString::fromLatin1(kUnreadCountKey), m_unreadCount);
    if (previous != m_unreadCount) {
        Q_EMIT unreadCountChanged();
    }
    EventBusUtil::fire(MessageCountEvent {});
}

QCoro::Task<void> MessageManager::refreshReadNum()
{
    const int count = co_await getMessageListUnreadNum();
    setCount(count);
}

void MessageManager::read()
{
    if (m_unreadCount == 0) {
        return;
    }
    setCount(0);
}

void MessageManager::reloadForTest()
{
    MessageManager &manager = instance();
    const int stored = storedCount();
    if (stored != manager.m_unreadCount) {
        manager.m_unreadCount = stored;
        Q_EMIT manager.unreadCountChanged();
    }
}
