#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <qcorotask.h>

// The analytics upload: one multipart form with the records as the file field "message".
class TrackNetAPI
{
public:
    static constexpr auto kPath = "/tarvo-pingback/log/report";

    // True when the back end accepted the upload (envelope status 200 or 1002), false for any
    // other status. A transport error, a rejected HTTP status or a reply that is not a JSON
    // object fails the task. The upload is aborted (Cancel) when `abortWith` is destroyed.
    static QCoro::Task<bool> updateLog(QByteArray body, QString debugText, QObject *abortWith = nullptr);

    struct Multipart {
        QByteArray contentType; // multipart/form-data with its boundary
        QByteArray body;
    };
    // The "debugData" field is added only for test configurations.
    static Multipart buildForm(const QByteArray &records, const QString &debugText, bool withDebugData);
};
