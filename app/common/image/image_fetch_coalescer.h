#pragma once

#include "common/image/image_limits.h"
#include "common/image/pending_picture.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <memory>
#include <qcorotask.h>

// Downloads image bytes. Loads of one address that overlap share a single download. Requests go
// through the process's one HTTP client (on its lane of the picture's origin) but carry none of
// the session's headers. The bytes are written to a file of the image cache folder as they arrive
// (into memory only when no file can be written there), so a download holds no picture in memory.
// Lives on the UI thread.
class ImageFetchCoalescer : public QObject
{
    Q_OBJECT
public:
    explicit ImageFetchCoalescer(QObject *parent = nullptr);
    ~ImageFetchCoalescer() override;

    // The body of `url`, or NetworkImageError (a failed request, a status other than 200, a
    // transfer that fails after its status or ends short of its announced length, an empty body,
    // a body over the limit, a transfer past its deadline or idle too long). Only a body that
    // passed these checks is given; the file of any other is removed.
    QCoro::Task<std::shared_ptr<const PendingPicture>> fetch(QString url);
    // The same, read into memory.
    QCoro::Task<QByteArray> fetchBytes(QString url);

    void setLimits(const ImageLimits &limits) { m_limits = limits; }

    struct Fetch; // one running download, shared by its waiters

private:
    std::shared_ptr<Fetch> startFetch(const QString &url);

    QHash<QString, std::shared_ptr<Fetch>> m_fetches; // downloads running, by address
    ImageLimits m_limits;
};
