/*
 * Keeps the status the page configured apart from the one on display, and derives the image, text
 * and button from the latter. An assignment sets both; a tap on the button moves only the
 * displayed one to loading, and once the requests begun since that tap have ended the configured
 * one is copied back. All properties share one changed signal, so QML bindings read them again
 * together.
 */
#include "qz_blank_state.h"

#include "common/net/request_activity.h"

#include <QTimer>

QString blankImage(BlankPageStatus status, const QString &noDataImage)
{
    switch (status) {
    case BlankPageStatus::noNetworkError:
        return QString::fromLatin1(kBlankNoNetworkImage);
    case BlankPageStatus::noDataError:
        return noDataImage;
    case BlankPageStatus::none:
    case BlankPageStatus::loading:
        break;
    }
    return QString();
}

QString blankText(BlankPageStatus status, const QString &title)
{
    switch (status) {
    case BlankPageStatus::noNetworkError:
        return QString::fromUtf8(kBlankNoNetworkText);
    case BlankPageStatus::loading:
        return QString();
    case BlankPageStatus::none:
    case BlankPageStatus::noDataError:
        break;
    }
    return title;
}

bool blankButtonVisible(BlankPageStatus status, bool showButton)
{
    return status == BlankPageStatus::noNetworkError || (status == BlankPageStatus::noDataError && showButton);
}

QUrl qzAssetUrl(const QString &name)
{
    if (name.isEmpty()) {
        return QUrl();
    }
    if (name.contains(QLatin1String(":/"))) {
        return QUrl(name);
    }
    return QUrl(QStringLiteral("qrc:/qt/qml/App/assets/") + name);
}

QZBlankState::QZBlankState(QObject *parent)
    : QObject(parent)
{
}

void QZBlankState::setStatus(int status)
{
    // The check relies on none being the lowest status and loading the highest; a number outside
    // that range becomes noNetworkError.
    const int clamped = status >= BlankPageStatus::none && status <= BlankPageStatus::loading
        ? status
        : int(BlankPageStatus::noNetworkError);
    _configStatus = clamped;
    _status = BlankPageStatus(clamped);
    // The page has spoken: what it shows now is its own.
    endRetryWait();
    emit changed();
}

QUrl QZBlankState::imageSource() const
{
    return qzAssetUrl(blankImage(_status, _noDataImage));
}

bool QZBlankState::imageVisible() const
{
    // An empty noDataImage hides the image in the no-data status too.
    return _status != BlankPageStatus::loading && !blankImage(_status, _noDataImage).isEmpty();
}

QString QZBlankState::text() const
{
    return blankText(_status, _title);
}

bool QZBlankState::buttonVisible() const
{
    return blankButtonVisible(_status, _showButton);
}

int QZBlankState::tapButton()
{
    if (_showLoadingWhenBtnClick) {
        _status = BlankPageStatus::loading;
        RequestActivity &activity = RequestActivity::instance();
        // The mark is taken before the page's retry runs, so the requests of that retry count as
        // begun since it.
        _retryMark = activity.mark();
        if (!_awaitingRetry) {
            _awaitingRetry = true;
            // Queued: the page takes the answer before the view looks at the page's status again.
            _requestEnded = connect(
                &activity, &RequestActivity::requestEnded, this, &QZBlankState::checkRetryEnded, Qt::QueuedConnection);
        }
        // The retry runs once this returns; one that began no request has ended by the next turn.
        QTimer::singleShot(0, this, &QZBlankState::checkRetryEnded);
        emit changed();
    }
    return _status;
}

void QZBlankState::checkRetryEnded()
{
    // The queued signal and the zero timer both arrive here, possibly after setStatus ended the
    // wait; the flag keeps such a late call from touching the display.
    if (!_awaitingRetry || RequestActivity::instance().busySince(_retryMark)) {
        return;
    }
    endRetryWait();
    _status = BlankPageStatus(_configStatus);
    emit changed();
}

void QZBlankState::endRetryWait()
{
    _awaitingRetry = false;
    disconnect(_requestEnded);
}
