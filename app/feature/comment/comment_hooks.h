#pragma once

#include "common/track/track_enums.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>

// What the comment bar hands to the share sheet for a content item.
struct CommentShareRequest {
    QString title;
    QString content;
    QString desc;
    QString url;
    TrackPage page = TrackPage::contentDetail;
    TrackParShareType shareType = TrackParShareType::feed;
    bool showReport = true;
    // Absent: the sheet offers no favourite entry.
    std::optional<bool> isCollection;
    qint64 feedId = 0;
};

// The services of other features that the comment features use: favourites (account feature) and
// the share sheet (sharing feature). The shell installs each at start-up, once its feature is
// there. Until then favourites fail and share opens nothing; each such call is logged. The login
// and binding sheets come from Navigation.
struct CommentHooks {
    // Favourites: true on success (the feed is, or is no longer, a favourite afterwards).
    static std::function<QCoro::Task<bool>(qint64 feedId)> addCollection;
    static std::function<QCoro::Task<bool>(qint64 feedId)> deleteCollection;
    static std::function<void(QPointer<QObject> context, CommentShareRequest request)> shareSetup;

    // Back to "not installed".
    static void reset();
};

// The calls as the comment features make them: each falls back as described above.
namespace CommentServices {
QCoro::Task<bool> addCollection(qint64 feedId);
QCoro::Task<bool> deleteCollection(qint64 feedId);
void collectionChanged(qint64 feedId, bool isCollection);
void shareSetup(QPointer<QObject> context, CommentShareRequest request);
void showCommentListPage(QPointer<QObject> context, qint64 feedId);
} // namespace CommentServices
