#include "common/image/image_fetch_coalescer.h"

#include "common/image/network_image_error.h"
#include "common/net/http_client.h"
#include "common/net/net_manager.h"
#include "common/net/redirect_rule.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <coroutine>
#include <vector>

// One download of an address, shared by every load that asks for it while it runs.
struct ImageFetchCoalescer::Fetch {
    bool done = false;
    QByteArray bytes;
    QString error;
    int statusCode = 0;
    std::vector<std::coroutine_handle<>> waiters;

    void finish()
    {
        done = true;
        const auto resume = std::move(waiters);
        for (auto h : resume) {
            h.resume();
        }
    }
};

namespace {
constexpr int kMaxRedirects = 5;

struct FetchDone {
    std::shared_ptr<ImageFetchCoalescer::Fetch> fetch;
    bool await_ready() const noexcept { return fetch->done; }
    void await_suspend(std::coroutine_handle<> h) const { fetch->waiters.push_back(h); }
    void await_resume() const noexcept { }
};
} // namespace

ImageFetchCoalescer::ImageFetchCoalescer(QObject *parent)
    : QObject(parent)
{
}

ImageFetchCoalescer::~ImageFetchCoalescer() = default;

std::shared_ptr<ImageFetchCoalescer::Fetch> ImageFetchCoalescer::startFetch(const QString &url)
{
    auto fetch = std::make_shared<Fetch>();
    m_fetches.insert(url, fetch);

    QNetworkRequest request { QUrl(url) };
    request.setSslConfiguration(HttpClient::sslConfiguration());
    // Only the request's own headers: the session's "Authorization" never goes to image hosts.
    RedirectRule::apply(request, false);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(m_limits.idleTimeoutMs);
    QNetworkReply *reply = NetManager::getHttpClient().networkAccessManager()->get(request);
    // A picture over the limit is never read to its end: its announced length or the bytes as
    // they come end the transfer; so does the deadline, which a trickle cannot push back.
    const ImageLimits limits = m_limits;
    auto refused = std::make_shared<QString>();
    const auto refuse = [reply, refused](const QString &why) {
        if (!refused->isEmpty()) {
            return;
        }
        // Also when the reply has just finished: its last bytes may be the ones over the limit.
        *refused = why;
        if (!reply->isFinished()) {
            reply->abort();
        }
    };
    const QString tooLarge = QStringLiteral("Picture larger than %1 bytes").arg(limits.maxDownloadBytes);
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refuse, tooLarge, limits] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limits.maxDownloadBytes) {
            refuse(tooLarge);
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [refuse, tooLarge, limits](qint64 received, qint64) {
        if (received > limits.maxDownloadBytes) {
            refuse(tooLarge);
        }
    });
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply,
        [refuse, limits] { refuse(QStringLiteral("Picture download took longer than %1ms").arg(limits.deadlineMs)); });
    deadline->start(limits.deadlineMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply, fetch, url, refused] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        fetch->statusCode = status;
        const QString finalUrl = reply->url().toString();
        if (!refused->isEmpty()) {
            fetch->error = *refused + QStringLiteral(": ") + finalUrl;
        } else if (status == 0 && reply->error() != QNetworkReply::NoError) {
            fetch->error = reply->errorString();
        } else if (status != 200) {
            fetch->error = QStringLiteral("HTTP request failed, statusCode: %1, %2").arg(status).arg(finalUrl);
        } else if (reply->error() != QNetworkReply::NoError) {
            // A body cut short is no picture: what arrived would show, and be kept, as if whole.
            fetch->error = QStringLiteral("Picture transfer failed: %1: %2").arg(reply->errorString(), finalUrl);
        } else {
            fetch->bytes = reply->readAll();
            // The length announced is that of the body as sent: only an unencoded body is
            // compared with it.
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
            if (fetch->bytes.isEmpty()) {
                fetch->error = QStringLiteral("NetworkImage is an empty file: ") + finalUrl;
            } else if (length.isValid() && (encoding.isEmpty() || encoding == "identity")
                && length.toLongLong() != fetch->bytes.size()) {
                fetch->error = QStringLiteral("Picture transfer cut short: %1 of %2 bytes: %3")
                                   .arg(fetch->bytes.size())
                                   .arg(length.toLongLong())
                                   .arg(finalUrl);
                fetch->bytes.clear();
            }
        }
        if (m_fetches.value(url) == fetch) {
            m_fetches.remove(url);
        }
        fetch->finish();
    });
    return fetch;
}

QCoro::Task<QByteArray> ImageFetchCoalescer::fetchBytes(QString url)
{
    std::shared_ptr<Fetch> fetch = m_fetches.value(url);
    if (!fetch) {
        fetch = startFetch(url);
    }
    FetchDone done { fetch };
    co_await done;
    if (!fetch->error.isEmpty()) {
        throw NetworkImageError(fetch->error, fetch->statusCode);
    }
    QByteArray bytes = fetch->bytes;
    co_return bytes;
}
