#include "feature/comment/comment_hooks.h"

#include "common/utils/log.h"

std::function<QCoro::Task<bool>(QPointer<QObject>, LoginSheetRequest)> CommentHooks::loginHalfScreen;
std::function<QCoro::Task<bool>(QPointer<QObject>)> CommentHooks::bindingPhone;
std::function<QCoro::Task<bool>(qint64)> CommentHooks::addCollection;
std::function<QCoro::Task<bool>(qint64)> CommentHooks::deleteCollection;
std::function<void(qint64, bool)> CommentHooks::collectionChanged;
std::function<void(QPointer<QObject>, CommentShareRequest)> CommentHooks::shareSetup;
std::function<void(QPointer<QObject>, qint64)> CommentHooks::showCommentListPage;

void CommentHooks::reset()
{
    loginHalfScreen = nullptr;
    bindingPhone = nullptr;
    addCollection = nullptr;
    deleteCollection = nullptr;
    collectionChanged = nullptr;
    shareSetup = nullptr;
    showCommentListPage = nullptr;
}

namespace CommentServices {

namespace {
void missing(const char *what)
{
    qCInfo(lcApp) << "comments:" << what << "is not available in this build";
}
} // namespace

QCoro::Task<bool> loginHalfScreen(QPointer<QObject> context, LoginSheetRequest request)
{
    if (!CommentHooks::loginHalfScreen) {
        missing("the login sheet");
        co_return false;
    }
    const bool loggedIn = co_await CommentHooks::loginHalfScreen(context, request);
    co_return loggedIn;
}

QCoro::Task<bool> bindingPhone(QPointer<QObject> context)
{
    if (!CommentHooks::bindingPhone) {
        missing("the phone binding");
        co_return false;
    }
    const bool bound = co_await CommentHooks::bindingPhone(context);
    co_return bound;
}

QCoro::Task<bool> addCollection(qint64 feedId)
{
    if (!CommentHooks::addCollection) {
        missing("favourites");
        co_return false;
    }
    const bool done = co_await CommentHooks::addCollection(feedId);
    co_return done;
}

QCoro::Task<bool> deleteCollection(qint64 feedId)
{
    if (!CommentHooks::deleteCollection) {
        missing("favourites");
        co_return false;
    }
    const bool done = co_await CommentHooks::deleteCollection(feedId);
    co_return done;
}

void collectionChanged(qint64 feedId, bool isCollection)
{
    if (CommentHooks::collectionChanged) {
        CommentHooks::collectionChanged(feedId, isCollection);
    } else {
        missing("the favourites notice");
    }
}

void shareSetup(QPointer<QObject> context, CommentShareRequest request)
{
    if (CommentHooks::shareSetup) {
        CommentHooks::shareSetup(context, std::move(request));
    } else {
        missing("the share sheet");
    }
}

void showCommentListPage(QPointer<QObject> context, qint64 feedId)
{
    if (CommentHooks::showCommentListPage) {
        CommentHooks::showCommentListPage(context, feedId);
    } else {
        missing("the comment list");
    }
}

} // namespace CommentServices
