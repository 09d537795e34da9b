#pragma once

#include "common/track/track_enums.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>

// The login sheet as the comment features ask for it.
struct LoginSheetRequest {
    TrackPage eventPage = TrackPage::other;
    bool isFromSubscribeBtn = false;
    bool needBindingPhone = false;
};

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

// The services of other features that the comment features use: the login and phone-binding
// sheets and favourites (account feature), the share sheet (sharing feature) and the comment list
// sheet. The shell installs each at start-up, once its feature is there. Until then the sheets
// answer false, favourites fail and share and list open nothing; each such call is logged.
struct CommentHooks {
    // Completes with true when the user logged in (and bound a phone where asked).
    static std::function<QCoro::Task<bool>(QPointer<QObject> context, LoginSheetRequest request)> loginHalfScreen;
    // Completes with true when a phone number was bound.
    static std::function<QCoro::Task<bool>(QPointer<QObject> context)> bindingPhone;
    // Favourites: true on success (the feed is, or is no longer, a favourite afterwards).
    static std::function<QCoro::Task<bool>(qint64 feedId)> addCollection;
    static std::function<QCoro::Task<bool>(qint64 feedId)> deleteCollection;
    // Announces a favourite change (CollectionEvent of the account feature).
    static std::function<void(qint64 feedId, bool isCollection)> collectionChanged;
    static std::function<void(QPointer<QObject> context, CommentShareRequest request)> shareSetup;
    static std::function<void(QPointer<QObject> context, qint64 feedId)> showCommentListPage;

    // Back to "not installed".
    static void reset();
};

// The calls as the comment features make them: each falls back as described above.
namespace CommentServices {
QCoro::Task<bool> loginHalfScreen(QPointer<QObject> context, LoginSheetRequest request);
QCoro::Task<bool> bindingPhone(QPointer<QObject> context);
QCoro::Task<bool> addCollection(qint64 feedId);
QCoro::Task<bool> deleteCollection(qint64 feedId);
void collectionChanged(qint64 feedId, bool isCollection);
void shareSetup(QPointer<QObject> context, CommentShareRequest request);
void showCommentListPage(QPointer<QObject> context, qint64 feedId);
} // namespace CommentServices
