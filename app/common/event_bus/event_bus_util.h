#pragma once

#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

// A handle on one listener of the event bus. Copies share the listener; dropping every copy
// does not end it (the context object does). `cancel` ends it at once, also for events
// already fired but not yet delivered.
class EventSubscription
{
public:
    EventSubscription() = default;

    void cancel();
    bool isActive() const;

private:
    friend class EventBusUtil;
    struct Listener;
    explicit EventSubscription(std::shared_ptr<Listener> listener)
        : m_listener(std::move(listener))
    {
    }
    std::weak_ptr<Listener> m_listener;
};

// The process-wide typed event bus. Events are plain structs declared by whoever fires them;
// listeners select them by their exact type. Delivery is queued: `fire` returns before any
// listener runs, and events reach listeners one per event-loop step in the order they were
// fired, each to the listeners subscribed at the moment of firing.
class EventBusUtil : public QObject
{
    Q_OBJECT

public:
    static EventBusUtil &getInstance();
    // The common bus itself; the static helpers below act on it.
    static EventBusUtil &common() { return getInstance(); }

    template <typename E> static void fire(E event)
    {
        auto shared = std::make_shared<const E>(std::move(event));
        getInstance().enqueue(std::type_index(typeid(E)), std::shared_ptr<const void>(shared, shared.get()));
    }

    // `context` owns the subscription: it ends when `context` is destroyed, and the callback
    // never runs after that. A null context is refused (the subscription is inactive).
    template <typename E, typename F> static EventSubscription listen(QObject *context, F &&callback)
    {
        std::function<void(const E &)> typed(std::forward<F>(callback));
        return getInstance().subscribe(std::type_index(typeid(E)), context,
            [typed = std::move(typed)](const void *e) { typed(*static_cast<const E *>(e)); });
    }

    // Listeners alive for events of type E (tests and diagnostics).
    template <typename E> static int listenerCount()
    {
        return getInstance().countListeners(std::type_index(typeid(E)));
    }

private:
    EventBusUtil() = default;

    struct Pending {
        std::shared_ptr<const void> event;
        std::vector<std::shared_ptr<EventSubscription::Listener>> targets;
    };

    void enqueue(std::type_index type, std::shared_ptr<const void> event);
    EventSubscription subscribe(std::type_index type, QObject *context, std::function<void(const void *)> call);
    int countListeners(std::type_index type);
    void deliverNext();
    void prune(std::type_index type);

    std::unordered_map<std::type_index, std::vector<std::shared_ptr<EventSubscription::Listener>>> m_listeners;
    std::deque<Pending> m_queue;
};
