#include "common/event_bus/event_bus_util.h"

#include "common/platform/crash_report.h"
#include "common/utils/log.h"

#include <QMetaObject>
#include <exception>

struct EventSubscription::Listener {
    QPointer<QObject> context;
    std::function<void(const void *)> call;
    bool cancelled = false;
    QMetaObject::Connection destroyedConnection;

    bool alive() const { return !cancelled && !context.isNull(); }
};

void EventSubscription::cancel()
{
    if (auto listener = m_listener.lock()) {
        listener->cancelled = true;
        QObject::disconnect(listener->destroyedConnection);
    }
}

bool EventSubscription::isActive() const
{
    const auto listener = m_listener.lock();
    return listener && listener->alive();
}

EventBusUtil &EventBusUtil::getInstance()
{
    // Lives until the process ends; it is never closed.
    static EventBusUtil *_singleton = new EventBusUtil;
    return *_singleton;
}

EventSubscription EventBusUtil::subscribe(
    std::type_index type, QObject *context, std::function<void(const void *)> call)
{
    if (!context) {
        qCCritical(lcApp) << "EventBusUtil.listen without a context object is ignored";
        return {};
    }
    auto listener = std::make_shared<EventSubscription::Listener>();
    listener->context = context;
    listener->call = std::move(call);
    // Drop the entry as soon as its owner goes, so dead listeners do not pile up.
    std::weak_ptr<EventSubscription::Listener> weak = listener;
    listener->destroyedConnection = QObject::connect(context, &QObject::destroyed, this, [this, weak, type] {
        if (auto l = weak.lock()) {
            l->cancelled = true;
        }
        prune(type);
    });
    m_listeners[type].push_back(listener);
    return EventSubscription(listener);
}

void EventBusUtil::prune(std::type_index type)
{
    auto it = m_listeners.find(type);
    if (it == m_listeners.end()) {
        return;
    }
    std::erase_if(it->second, [](const auto &l) { return !l->alive(); });
}

int EventBusUtil::countListeners(std::type_index type)
{
    prune(type);
    auto it = m_listeners.find(type);
    return it == m_listeners.end() ? 0 : int(it->second.size());
}

void EventBusUtil::enqueue(std::type_index type, std::shared_ptr<const void> event)
{
    prune(type);
    auto it = m_listeners.find(type);
    if (it == m_listeners.end() || it->second.empty()) {
        return; // nobody listens: the event is dropped
    }
    m_queue.push_back(Pending { std::move(event), it->second });
    // One queued step per event keeps the firing order and lets other work run in between.
    QMetaObject::invokeMethod(this, &EventBusUtil::deliverNext, Qt::QueuedConnection);
}

void EventBusUtil::deliverNext()
{
    if (m_queue.empty()) {
        return;
    }
    Pending pending = std::move(m_queue.front());
    m_queue.pop_front();
    for (const auto &listener : pending.targets) {
        if (!listener->alive()) {
            continue;
        }
        // A failing listener must not keep the event from the others, nor cross the event loop;
        // it is an uncaught error of the UI thread all the same, so the crash reporter gets it.
        try {
            listener->call(pending.event.get());
        } catch (const std::exception &e) {
            CrashReport::captureError(QStringLiteral("event listener failed: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            CrashReport::captureError(QStringLiteral("event listener failed with an unknown error"));
        }
    }
}
