#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class SubjectManagerHeaderListener;

// The manager page's layout state: the geometry from the top safe-area inset, the current tab, the
// header that scrolls away with the list in front while both lists stay in step with it, the app
// bar's background opacity and whether the bottom button is shown.
class SubjectManagerPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("feature/subject_manager/subject_manager_header_listener.h")
    Q_PROPERTY(double topInset READ topInset WRITE setTopInset NOTIFY geometryChanged)
    Q_PROPERTY(double headerHeight READ headerHeight NOTIFY geometryChanged)
    Q_PROPERTY(double headerAndTabHeight READ headerAndTabHeight NOTIFY geometryChanged)
    Q_PROPERTY(double appBarHeight READ appBarHeight NOTIFY geometryChanged)
    Q_PROPERTY(double pinnedHeight READ pinnedHeight NOTIFY geometryChanged)
    Q_PROPERTY(double lowestHeaderOffset READ lowestHeaderOffset NOTIFY geometryChanged)
    Q_PROPERTY(int currentTab READ currentTab NOTIFY currentTabChanged)
    Q_PROPERTY(double headerOffset READ headerOffset NOTIFY offsetsChanged)
    Q_PROPERTY(double listOffset READ listOffset NOTIFY offsetsChanged)
    Q_PROPERTY(double appBarOpacity READ appBarOpacity NOTIFY appBarOpacityChanged)
    Q_PROPERTY(bool buttonPinned READ buttonPinned NOTIFY offsetsChanged)
    Q_PROPERTY(bool bottomShown READ bottomShown NOTIFY bottomShownChanged)
    Q_PROPERTY(SubjectManagerHeaderListener *listenerOne READ listenerOne CONSTANT)
    Q_PROPERTY(SubjectManagerHeaderListener *listenerTwo READ listenerTwo NOTIFY listenerTwoChanged)

public:
    static constexpr double kTabBarHeight = 48;
    static constexpr double kSwipeThreshold = 250;

    explicit SubjectManagerPageState(QObject *parent = nullptr);

    double topInset() const { return m_topInset; }
    void setTopInset(double inset);
    double headerHeight() const { return 190 + m_topInset; }
    double headerAndTabHeight() const { return headerHeight() + kTabBarHeight; }
    double appBarHeight() const { return m_topInset + 44; }
    double pinnedHeight() const { return appBarHeight() + kTabBarHeight; }
    double lowestHeaderOffset() const { return -(headerHeight() - appBarHeight()); }

    int currentTab() const { return m_currentTab; }
    double headerOffset() const { return m_headerOffset; }
    double listOffset() const { return m_listOffset; }
    double appBarOpacity() const { return m_appBarOpacity; }
    bool buttonPinned() const { return m_buttonPinned; }
    bool bottomShown() const { return m_bottomShown; }

    SubjectManagerHeaderListener *listenerOne() const { return m_listenerOne; }
    // Created on first need, so the second list starts where the header stands.
    SubjectManagerHeaderListener *listenerTwo() const { return m_listenerTwo; }
    Q_INVOKABLE SubjectManagerHeaderListener *ensureListenerTwo();

    // A tap on a tab button; true when the tab changed (the page then jumps its page view).
    Q_INVOKABLE bool tapTab(int index, const QString &topicId);
    // The horizontal page view moved to `offset`.
    Q_INVOKABLE void pageOffsetChanged(double offset);
    // Keeps the header and the other list in step with the current list; runs on every scroll of the
    // current list and when a tab's list changed.
    Q_INVOKABLE void listenScroll();
    // A pointer move over the tabs shows or hides the bottom button.
    Q_INVOKABLE void pointerMoved(double dx, double dy);

signals:
    void geometryChanged();
    void currentTabChanged();
    void offsetsChanged();
    void appBarOpacityChanged();
    void bottomShownChanged();
    void listenerTwoChanged();

private:
    void setCurrentTab(int index);
    void addAndReplaceScrollListener();
    SubjectManagerHeaderListener *listenerOf(int tab) const;
    void setOffsets(double header, double list);
    void updateAppBarOpacity();
    void connectCurrent();

    double m_topInset = 0;
    int m_currentTab = 0;
    double m_headerOffset = 0;
    double m_listOffset = 0;
    double m_appBarOpacity = 0;
    bool m_buttonPinned = true;
    bool m_bottomShown = true;
    SubjectManagerHeaderListener *m_listenerOne;
    SubjectManagerHeaderListener *m_listenerTwo = nullptr;
    QMetaObject::Connection m_scrollConnection;
    QMetaObject::Connection m_attachConnection;
};
