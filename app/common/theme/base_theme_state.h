#pragma once

#include "common/event_bus/event_bus_util.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// The base of page states that redraw on a theme change. In C++ derive from it and override
// `themeDidUpdate`; in QML place one inside a page and bind to `revision` (or handle
// `rebuild`) where a value must be recomputed for the new theme. Subscribes when created
// (`initState`, run by QML on completion) and stops in `dispose` or when destroyed.
class BaseThemeState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(int revision READ revision NOTIFY rebuild)

public:
    explicit BaseThemeState(QObject *parent = nullptr);
    ~BaseThemeState() override;

    void initState();
    Q_INVOKABLE void dispose();
    int revision() const { return m_revision; }

    void classBegin() override { }
    void componentComplete() override { initState(); }

Q_SIGNALS:
    // The page rebuilds: every binding on `revision` is evaluated again.
    void rebuild();

protected:
    // Default: rebuild the page. Subclasses may recompute more before or after.
    virtual void themeDidUpdate();
    void setState();

    EventSubscription _themeUpdateEvent;

private:
    int m_revision = 0;
    bool m_disposed = false;
};
