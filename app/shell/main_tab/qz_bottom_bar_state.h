#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The state of the main tab page's tab bar (a side bar on the desktop). It alone owns which item
// shows as selected; `clickItem` is the only way to change it.
class QZBottomBarState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int initialIndex READ initialIndex WRITE setInitialIndex NOTIFY redraw)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY redraw)
    Q_PROPERTY(int itemCount READ itemCount WRITE setItemCount NOTIFY redraw)
    // Bumped on every redraw; items re-apply their parameters when it changes.
    Q_PROPERTY(int revision READ revision NOTIFY redraw)
    Q_PROPERTY(bool unread READ unread NOTIFY redraw)
    // The unread-message count the me page's badge shows.
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY redraw)

public:
    // What an item does with its icon animation when the bar redraws it.
    enum ItemAction { ResetToFirstFrame, PlayFromStart, KeepFrame };
    Q_ENUM(ItemAction)

    explicit QZBottomBarState(QObject *parent = nullptr);

    int initialIndex() const { return m_initialIndex; }
    // Taken as the selected item while the state has not been clicked yet.
    void setInitialIndex(int index);
    int selectedIndex() const { return _selectedIndex; }
    int itemCount() const { return m_itemCount; }
    void setItemCount(int count);
    int revision() const { return m_revision; }
    // Whether there are unread messages (the dot of the last item).
    bool unread() const;
    int unreadCount() const;

    Q_INVOKABLE bool itemSelected(int index) const { return index == _selectedIndex; }
    Q_INVOKABLE bool itemAnimate(int index) const { return index == _selectedIndex && _animation; }
    Q_INVOKABLE bool itemUnread(int index) const { return index == m_itemCount - 1 && unread(); }
    Q_INVOKABLE static ItemAction itemAction(bool selected, bool animate);

    // Selects and animates the item, then hands the index to the tap callback (also on a re-tap).
    Q_INVOKABLE void clickItem(int index);
    // Redraws so that the unread dot follows the current count.
    Q_INVOKABLE void updateUnread();
    // An item's animation started: later redraws must not replay it (no redraw here).
    Q_INVOKABLE void animationStarted() { _animation = false; }

Q_SIGNALS:
    void redraw();
    void tapped(int index);

private:
    void setState();

    int m_initialIndex = 0;
    int _selectedIndex = 0;
    bool _clicked = false;
    bool _animation = false;
    int m_itemCount = 4;
    int m_revision = 0;
};
