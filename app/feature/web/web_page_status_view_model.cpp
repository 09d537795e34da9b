/*
 * Tracks whether a page start found the network missing and whether the browser has left its own
 * address. pageStarted launches checkConnection, whose answer reaches setPageStatus later if the
 * model still lives, and updates the close icon without waiting for it.
 */
#include "feature/web/web_page_status_view_model.h"

#include "common/network_state/network_utils.h"
#include "common/platform/host_platform.h"

#include <QPointer>
#include <QUrl>

namespace {
QCoro::Task<void> checkConnection(QPointer<WebPageStatusViewModel> model, std::function<void(int)> apply)
{
    const bool connected = co_await NetworkUtils::isConnected();
    if (model) {
        apply(connected ? 0 : 1);
    }
}

bool sameAddress(const QString &a, const QString &b)
{
    // Dot segments are resolved first, so "/a/../b" equals "/b"; query and fragment still count.
    return QUrl(a).adjusted(QUrl::NormalizePathSegments) == QUrl(b).adjusted(QUrl::NormalizePathSegments);
}
} // namespace

WebPageStatusViewModel::WebPageStatusViewModel(QObject *parent)
    : BaseViewModel(parent)
{
}

bool WebPageStatusViewModel::embedsBrowser() const
{
    return HostPlatform::isPhone();
}

void WebPageStatusViewModel::pageStarted(const QString &startedUrl, const QString &ownUrl)
{
    QPointer<WebPageStatusViewModel> self(this);
    checkConnection(self, [self](int status) {
        if (self) {
            self->setPageStatus(status);
        }
    });
    const bool away = !sameAddress(startedUrl, ownUrl);
    if (away != m_closeVisible) {
        m_closeVisible = away;
        notifyListeners();
    }
}

void WebPageStatusViewModel::retry()
{
    // Clears the status without asking the network; the next pageStarted checks again.
    setPageStatus(0);
}

void WebPageStatusViewModel::setPageStatus(int status)
{
    if (m_pageStatus == status) {
        return;
    }
    m_pageStatus = status;
    notifyListeners();
}
