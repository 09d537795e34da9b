#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

// Whether an item can be seen right now: it and its ancestors are visible and not transparent, a
// part of it lies inside the window and inside every clipping ancestor (a pager's page beside the
// shown one, a list row scrolled away), the window is neither hidden nor minimised and the
// application is not paused. Animations and timers bind their `running` to it (`Shown.shown`), so
// a hidden tab, a page under another page or an off-screen row stops its own and resumes when it
// is seen again.
//
// Visibility changes of the item itself are seen at once; moves (scrolling, a pager turning) are
// seen shortly after the frames that made them, checked for every item of the window in one
// batch. A window that renders nothing costs nothing.
class ShownAttached : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    explicit ShownAttached(QObject *attachee);
    ~ShownAttached() override;

    bool shown() const { return m_shown; }
    // Checks now, outside the batch.
    Q_INVOKABLE void update();

    // Whether `item` can be seen in its window now (the application's lifecycle aside).
    static bool isItemShown(const QQuickItem *item);

Q_SIGNALS:
    void shownChanged();

private:
    void setWindow(QQuickWindow *window);

    QPointer<QQuickItem> m_item;
    QPointer<QQuickWindow> m_window;
    bool m_shown = false;
};

class Shown : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Shown is an attached property")
    QML_ATTACHED(ShownAttached)

public:
    static ShownAttached *qmlAttachedProperties(QObject *object) { return new ShownAttached(object); }
};
