#include "shell/main_tab/qz_bottom_bar_state.h"

#include "shell/shell_hooks.h"

QZBottomBarState::QZBottomBarState(QObject *parent)
    : QObject(parent)
{
}

void QZBottomBarState::setInitialIndex(int index)
{
    m_initialIndex = index;
    if (!_clicked) {
        // The initially selected item plays once; an item that loaded before it knew it was
        // selected plays at this redraw.
        _selectedIndex = index;
        _animation = true;
    }
    setState();
}

void QZBottomBarState::setItemCount(int count)
{
    m_itemCount = count;
    setState();
}

bool QZBottomBarState::unread() const
{
    return unreadCount() > 0;
}

int QZBottomBarState::unreadCount() const
{
    return ShellHooks::unreadCount ? ShellHooks::unreadCount() : 0;
}

QZBottomBarState::ItemAction QZBottomBarState::itemAction(bool selected, bool animate)
{
    if (!selected) {
        return ResetToFirstFrame;
    }
    return animate ? PlayFromStart : KeepFrame;
}

void QZBottomBarState::clickItem(int index)
{
    _clicked = true;
    _selectedIndex = index;
    _animation = true;
    setState();
    Q_EMIT tapped(index);
}

void QZBottomBarState::updateUnread()
{
    setState();
}

void QZBottomBarState::setState()
{
    ++m_revision;
    Q_EMIT redraw();
}
