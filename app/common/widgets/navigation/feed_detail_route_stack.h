#pragma once

#include <QString>
#include <QStringList>

// The route ids of the open content-detail pages, most recent last. The shell's navigator keeps it
// as detail routes are pushed and popped; a detail page compares its own id with `top` to know
// whether it is the page the user sees. One list for the whole process.
class FeedDetailRouteStack
{
public:
    void push(const QString &routeId) { _feedDetailList.append(routeId); }
    // Removes the last id; nothing when empty.
    void pop()
    {
        if (!_feedDetailList.isEmpty()) {
            _feedDetailList.removeLast();
        }
    }
    // The last id, or "" when empty.
    QString top() const { return _feedDetailList.isEmpty() ? QString() : _feedDetailList.last(); }
    qsizetype size() const { return _feedDetailList.size(); }

    static void resetForTest() { _feedDetailList.clear(); }

private:
    static inline QStringList _feedDetailList;
};

namespace GlobalDetailRoute {
// The process-wide stack; every read and write goes through it.
FeedDetailRouteStack &feedDetailStack();
} // namespace GlobalDetailRoute
