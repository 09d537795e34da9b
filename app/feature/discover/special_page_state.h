/*
 * Holds the two objects the collection page binds to. SpecialPageState puts the route's data and
 * the loaded detail behind special(), so id, name, icon and brief switch together on
 * specialChanged(). It owns both view models and passes refresh and load-more on to them.
 * SpecialAppBarState turns the list's scroll value into the look of the top bar, handing the last
 * look to the next computation.
 */
#pragma once

#include "common/event_bus/event_bus_util.h"
#include "feature/discover/special_view_models.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The featured-collection page ("specialDetailPage"): the collection it was opened with until its
// detail arrives, the two view models, and reloads on login and logout and subscription changes.
class SpecialPageState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The route's SpecialData.
    Q_PROPERTY(QVariant specialData READ specialData WRITE setSpecialData NOTIFY specialChanged)
    Q_PROPERTY(SpecialViewModel *specialViewModel READ specialViewModel CONSTANT)
    Q_PROPERTY(SpecialListViewModel *specialListViewModel READ specialListViewModel CONSTANT)
    Q_PROPERTY(qint64 specialId READ specialId NOTIFY specialChanged)
    Q_PROPERTY(QString name READ name NOTIFY specialChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY specialChanged)
    Q_PROPERTY(QString brief READ brief NOTIFY specialChanged)

public:
    explicit SpecialPageState(QObject *parent = nullptr);
    ~SpecialPageState() override;

    // QML calls this before it sets the properties, so there is no route data to act on yet.
    void classBegin() override { }
    void componentComplete() override;

    // Gives the route's value even after the detail has loaded; special() is the merged view.
    QVariant specialData() const { return QVariant::fromValue(m_route); }
    void setSpecialData(const QVariant &value);
    SpecialViewModel *specialViewModel() const { return m_specialViewModel; }
    SpecialListViewModel *specialListViewModel() const { return m_listViewModel; }
    // The shown collection: the loaded detail, else the route's.
    const SpecialData &special() const;
    // 0 when the shown collection has no id, and the requests then carry 0.
    qint64 specialId() const { return special().id.value_or(0); }
    QString name() const { return special().name.value_or(QString()); }
    QString icon() const { return special().icon.value_or(QString()); }
    QString brief() const { return special().brief.value_or(QString()); }

    QCoro::Task<void> refreshTask();
    // A QCoro task starts when it is called and goes on after its handle is dropped, so the result
    // can be ignored here.
    Q_INVOKABLE void _refresh() { refreshTask(); }
    Q_INVOKABLE void _loadMore();
    // May be called more than once; afterwards refresh and load-more do nothing.
    Q_INVOKABLE void dispose();

Q_SIGNALS:
    // Sent for a new route value and for a change of the detail view model.
    void specialChanged();

private:
    SpecialData m_route;
    // Both view models are children of this object, which deletes them. The pointers are set once
    // in the constructor, as the CONSTANT properties require.
    SpecialViewModel *m_specialViewModel;
    SpecialListViewModel *m_listViewModel;
    // Cancelled in dispose(), so a login change no longer refreshes a closed page.
    EventSubscription _loginEvent;
    // Never cleared again: a disposed state cannot be brought back.
    bool m_disposed = false;
};

// The look of the collection page's top bar for a scroll value.
class SpecialAppBarState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double scrollValue READ scrollValue WRITE setScrollValue NOTIFY lookChanged)
    Q_PROPERTY(double topInset MEMBER m_topInset NOTIFY lookChanged)
    Q_PROPERTY(double topHeight MEMBER m_topHeight NOTIFY lookChanged)
    Q_PROPERTY(double barOpacity READ barOpacity NOTIFY lookChanged)
    Q_PROPERTY(bool immerse READ immerse NOTIFY lookChanged)

public:
    explicit SpecialAppBarState(QObject *parent = nullptr);

    double scrollValue() const { return m_scrollValue; }
    void setScrollValue(double value);
    double barOpacity() const { return m_look.opacity; }
    bool immerse() const { return m_look.immerse; }

Q_SIGNALS:
    void lookChanged();

private:
    double m_scrollValue = 0;
    // The inset and the height are inputs that setScrollValue() reads, so they have to be set
    // before the scroll value they should apply to.
    double m_topInset = 0;
    double m_topHeight = 206;
    SpecialAppBarLook m_look;
};
