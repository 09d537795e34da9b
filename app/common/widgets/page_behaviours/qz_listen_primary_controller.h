#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Base of views that follow the page's primary scroll controller: the nearest enclosing
// Flickable (a ListView, a GridView, the list of a QZRefresh...). The view attaches to it when its
// place in the scene changes ("dependencies changed", also once before it is first shown), moves
// to a new one whenever that place changes, and detaches when it goes away. Every scroll of the
// held Flickable calls `scrollChange`.
class QZListenPrimaryController : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QQuickItem *scrollController READ scrollController NOTIFY scrollControllerChanged)

public:
    explicit QZListenPrimaryController(QQuickItem *parent = nullptr);
    ~QZListenPrimaryController() override;

    QQuickItem *scrollController() const { return m_scrollController; }

    // The nearest enclosing Flickable of `item` (not `item` itself), or null.
    static QQuickItem *findPrimaryScrollController(const QQuickItem *item);

Q_SIGNALS:
    void scrollControllerChanged();

protected:
    virtual void scrollChange() = 0;
    // Detaches from the held controller and attaches to the nearest one. Subclasses that add
    // their own dependencies call this from theirs.
    virtual void didChangeDependencies();
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private Q_SLOTS:
    void _onScroll() { scrollChange(); }

private:
    void detach();
    QPointer<QQuickItem> m_scrollController;
    QList<QMetaObject::Connection> m_connections;
};
