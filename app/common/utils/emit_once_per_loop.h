#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>

// Coalesces notifications: however often `request()` is called during one turn of the event loop,
// `fire` runs once, on the next turn. Nothing runs after `context` (the owner) is destroyed.
class EmitOncePerLoop
{
public:
    EmitOncePerLoop(QObject *context, std::function<void()> fire)
        : m_context(context)
        , m_fire(std::move(fire))
    {
    }

    void request()
    {
        if (m_pending) {
            return;
        }
        m_pending = true;
        QMetaObject::invokeMethod(
            m_context,
            [this] {
                m_pending = false;
                m_fire();
            },
            Qt::QueuedConnection);
    }

private:
    QObject *m_context;
    std::function<void()> m_fire;
    bool m_pending = false;
};
