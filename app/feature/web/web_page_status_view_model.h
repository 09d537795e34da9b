#pragma once

#include "common/base/base_view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

// The generic web page's state: the no-network overlay (pageStatus 1) that a page start while
// offline shows, and the close icon, shown while the browser is away from the page's own address.
class WebPageStatusViewModel : public BaseViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int pageStatus READ pageStatus NOTIFY changed)
    Q_PROPERTY(bool closeVisible READ closeVisible NOTIFY changed)
    // Whether this platform embeds the browser (phones); the desktop shows the window opener.
    Q_PROPERTY(bool embedsBrowser READ embedsBrowser CONSTANT)

public:
    explicit WebPageStatusViewModel(QObject *parent = nullptr);

    int pageStatus() const { return m_pageStatus; }
    bool closeVisible() const { return m_closeVisible; }
    bool embedsBrowser() const;

    // A page started loading in the browser; `ownUrl` is the page's own address.
    Q_INVOKABLE void pageStarted(const QString &startedUrl, const QString &ownUrl);
    // The overlay's retry: back to normal (the page reloads the browser).
    Q_INVOKABLE void retry();

private:
    void setPageStatus(int status);

    int m_pageStatus = 0;
    bool m_closeVisible = false;
};
