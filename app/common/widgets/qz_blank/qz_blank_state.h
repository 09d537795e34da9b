#pragma once

#include "common/base/blank_page_status.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// QML reads enum keys only when they start with a capital letter; these mirror BlankPageStatus
// for QML pages and tests (`BlankStatus.NoNetworkError`).
namespace QZBlankStatusNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(BlankStatus)
enum QZBlankStatus {
    None = BlankPageStatus::none,
    NoNetworkError = BlankPageStatus::noNetworkError,
    NoDataError = BlankPageStatus::noDataError,
    Loading = BlankPageStatus::loading,
};
Q_ENUM_NS(QZBlankStatus)
}

// What the blank view shows for a status. Image names are asset names ("images/...").
inline constexpr auto kBlankNoNetworkImage = "images/img_wuwang_normal.svg";
inline constexpr auto kBlankNoDataImage = "images/img_wushuju_normal.svg";
inline constexpr auto kBlankNoNetworkText = "网络开小差了，刷新试试～";

QString blankImage(BlankPageStatus status, const QString &noDataImage);
QString blankText(BlankPageStatus status, const QString &title);
bool blankButtonVisible(BlankPageStatus status, bool showButton);
// An asset name ("images/x.svg") as a resource URL of the App module.
QUrl qzAssetUrl(const QString &name);

// The state of one QZBlank. `status` is the page's configuration; the status on display follows
// it on every assignment (`setStatus`, also with the same value) and switches to `loading` when
// the button is tapped (unless `showLoadingWhenBtnClick` is false). That loading lasts as long as
// the page's retry: once the API requests begun since the tap have all ended (at once, for a retry
// that began none), the view shows the page's status again, so a retry that failed as the last
// one did brings the error and its button back whatever the page does with its status.
class QZBlankState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int status READ status WRITE setStatus NOTIFY changed)
    Q_PROPERTY(QString title MEMBER _title NOTIFY changed)
    Q_PROPERTY(QString noDataImage MEMBER _noDataImage NOTIFY changed)
    Q_PROPERTY(bool showButton MEMBER _showButton NOTIFY changed)
    Q_PROPERTY(bool showLoadingWhenBtnClick MEMBER _showLoadingWhenBtnClick NOTIFY changed)
    Q_PROPERTY(int displayStatus READ displayStatus NOTIFY changed)
    Q_PROPERTY(QUrl imageSource READ imageSource NOTIFY changed)
    Q_PROPERTY(bool imageVisible READ imageVisible NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool textVisible READ textVisible NOTIFY changed)
    Q_PROPERTY(bool buttonVisible READ buttonVisible NOTIFY changed)
    Q_PROPERTY(bool loadingVisible READ loadingVisible NOTIFY changed)

public:
    explicit QZBlankState(QObject *parent = nullptr);

    int status() const { return _configStatus; }
    // A new configuration: its status replaces the one on display, even when it is the same.
    Q_INVOKABLE void setStatus(int status);
    int displayStatus() const { return _status; }

    QUrl imageSource() const;
    bool imageVisible() const;
    QString text() const;
    bool textVisible() const { return _status != BlankPageStatus::loading; }
    bool buttonVisible() const;
    bool loadingVisible() const { return _status == BlankPageStatus::loading; }

    // The button was tapped: switches to loading when asked to, and returns the status to
    // pass to the page's retry.
    Q_INVOKABLE int tapButton();

Q_SIGNALS:
    void changed();

private:
    // The tap's loading ends when the requests begun since the tap have ended.
    void checkRetryEnded();
    void endRetryWait();

    bool _awaitingRetry = false;
    quint64 _retryMark = 0;
    QMetaObject::Connection _requestEnded;
    BlankPageStatus _status = BlankPageStatus::noNetworkError;
    int _configStatus = BlankPageStatus::noNetworkError;
    QString _title;
    QString _noDataImage = QString::fromLatin1(kBlankNoDataImage);
    bool _showButton = false;
    bool _showLoadingWhenBtnClick = true;
};
