#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class EasyRefresh;
class LinkHeaderNotifier;

// What the manager page needs of one tab's list: its refresh header's state and its scrolling (the
// list's refresh engine, which owns the scroll position). The tab hands over its engine once its
// list exists; until then the list counts as not attached.
class SubjectManagerHeaderListener : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("common/widgets/refresh/easy_refresh.h")
    Q_MOC_INCLUDE("common/widgets/refresh/link_header_notifier.h")
    Q_PROPERTY(LinkHeaderNotifier *headerNotifier READ headerNotifier CONSTANT)
    Q_PROPERTY(EasyRefresh *scrollController READ scrollController WRITE setScrollController NOTIFY attachedChanged)
    Q_PROPERTY(double initialScrollOffset READ initialScrollOffset WRITE setInitialScrollOffset)

public:
    explicit SubjectManagerHeaderListener(QObject *parent = nullptr);

    LinkHeaderNotifier *headerNotifier() const { return m_headerNotifier; }
    EasyRefresh *scrollController() const;
    // Attaching jumps the list to the initial offset the page gave.
    void setScrollController(EasyRefresh *engine);
    double initialScrollOffset() const { return m_initialScrollOffset; }
    void setInitialScrollOffset(double offset) { m_initialScrollOffset = offset; }

    bool isAttached() const { return !m_engine.isNull(); }
    double offset() const;
    void jumpTo(double offset);
    // The tab's refresh header is in its refreshing mode.
    bool isRefreshing() const;
    double pulledExtent() const;

signals:
    void attachedChanged();

private:
    LinkHeaderNotifier *m_headerNotifier;
    QPointer<EasyRefresh> m_engine;
    double m_initialScrollOffset = 0;
};
