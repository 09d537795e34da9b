#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

// The back action (Escape, the Back key or the mouse's back button) of an overlay on screen: a
// sheet, a dialogue, a preview. Of the handlers enabled in a window, the one enabled last takes the
// key, whichever item holds the keyboard focus and whatever shortcut the page below has, so one
// press closes the top-most overlay only. A handler of the pages (`pages`, the navigator's: go back
// a page) takes it only while no overlay's handler is enabled. A popup without a handler of its own
// that holds the focus (a menu, a file dialog) keeps the key; with no handler enabled the key goes
// its usual way.
class QZBackHandler : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Bound by the overlay to its being on screen (a popup's `visible`, a page's activation).
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    // The pages' handler, under every overlay's.
    Q_PROPERTY(bool pages MEMBER m_pages NOTIFY pagesChanged)

public:
    explicit QZBackHandler(QObject *parent = nullptr);
    ~QZBackHandler() override;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    void classBegin() override { }
    void componentComplete() override;

    // The window of the item (or popup) the handler sits in; null while it is in none.
    QQuickWindow *window() const;
    // The handler that the back key reaches in `window` now, if any.
    static QZBackHandler *topOf(QQuickWindow *window);

Q_SIGNALS:
    // The back key was pressed while this handler was the top-most one.
    void back();
    void enabledChanged();
    void pagesChanged();

private:
    void updateRegistration();
    bool shown() const;

    bool m_enabled = true;
    bool m_complete = false;
    bool m_pages = false;
};
