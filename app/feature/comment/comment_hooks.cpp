/*
 * Passes the comment features' calls on to functions installed from outside, and answers with a
 * logged fallback while a function is not installed.
 */
#include "feature/comment/comment_hooks.h"

#include "common/event_bus/collection_event.h"
#include "common/event_bus/event_bus_util.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/log.h"
#include "feature/comment/comment_list_page.h"

std::function<QCoro::Task<bool>(qint64)> CommentHooks::addCollection;
std::function<QCoro::Task<bool>(qint64)> CommentHooks::deleteCollection;
std::function<void(QPointer<QObject>, CommentShareRequest)> CommentHooks::shareSetup;

void CommentHooks::reset()
{
    // An empty std::function tests false, which sends the calls below back to their fallbacks.
    addCollection = nullptr;
    deleteCollection = nullptr;
    shareSetup = nullptr;
}

namespace CommentServices {

namespace {
void missing(const char *what)
{
    qCInfo(lcApp) << "comments:" << what << "is not available in this build";
}
} // namespace

// Without a hook the answer is false, the same as for a failed request, so callers need no
// separate check.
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

// Needs no hook. Neither call above fires this event itself, so the caller announces the new
// state.
void collectionChanged(qint64 feedId, bool isCollection)
{
    EventBusUtil::fire(CollectionEvent { feedId, isCollection });
}

void shareSetup(QPointer<QObject> context, CommentShareRequest request)
{
    if (CommentHooks::shareSetup) {
        CommentHooks::shareSetup(context, std::move(request));
    } else {
        missing("the share sheet");
    }
}

// The context may have died since the caller took it; the sheet then opens over the global one.
void showCommentListPage(QPointer<QObject> context, qint64 feedId)
{
    ::showCommentListPage(context ? context.data() : GlobalScreenUtils::context(), feedId);
}

} // namespace CommentServices
