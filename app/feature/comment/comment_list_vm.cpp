/*
 * Loads and edits the comment list of one feed and supplies its rows to QML. refresh() fetches the
 * first page or, while maxCursor is set, the page above; loadMore() follows minCursor downwards.
 * Both, like the local edits, change section.values and end in update(), which brings the row
 * model and the view into line. Code after a co_await goes through a QPointer, because the view
 * model may be destroyed during the request. Comments are looked up again by id, since their rows
 * can move meanwhile.
 */
#include "feature/comment/comment_list_vm.h"

#include "common/event_bus/event_bus_util.h"
#include "common/session/user_model.h"
#include "common/track/track_manager.h"
#include "common/utils/string_extension.h"
#include "common/widgets/half_screen/half_screen.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "feature/comment/comment_events.h"
#include "feature/comment/comment_failure_text.h"
#include "model/feed/feed_bean_data.h"

#include <algorithm>

namespace {

// A comment without an id counts as 0.
qint64 idOf(const CommentBean &c)
{
    return c.commentId.raw().value_or(0);
}

qint64 authorOf(const CommentBean &c)
{
    return c.user.raw() ? c.user.raw()->userId.raw().value_or(0) : 0;
}

enum CommentRole { CommentRole = Qt::UserRole + 1, CommentIdRole };

// The callback reads from the view model whenever a value is asked for, so section.values stays
// the one source of the comments. The view model is also the parent of the rows.
CommentRowsModel *makeRows(CommentListVM *vm)
{
    return new CommentRowsModel(
        { { CommentRole, "comment" }, { CommentIdRole, "commentId" } },
        [vm](int row, int role) { return role == CommentRole ? vm->commentAt(row) : QVariant(vm->commentIdAt(row)); },
        vm);
}

} // namespace

CommentListVM::CommentListVM(QObject *parent)
    : QZSetStateBaseVM(parent)
    , m_rows(makeRows(this))
{
    createController();
}

CommentListVM::CommentListVM(qint64 feedId, QObject *parent)
    : QZSetStateBaseVM(parent)
    , feedId(feedId)
    , m_rows(makeRows(this))
{
    createController();
}

// Only sets the id and redraws; loading the new feed's comments takes a refresh().
void CommentListVM::setFeedId(qint64 id)
{
    if (feedId != id) {
        feedId = id;
        update();
    }
}

// Takes the id as text, as showCommentListPage() passes it. "12" sets 12; an empty or non-numeric
// text leaves the feed as it was.
void CommentListVM::setFeedIdText(const QString &id)
{
    bool ok = false;
    const qint64 value = id.toLongLong(&ok);
    if (ok) {
        setFeedId(value);
    }
}

QString CommentListVM::title() const
{
    if (commentCount < 1) {
        return QStringLiteral("全部评论");
    }
    return QStringLiteral("全部评论 ") + StringExtension::formatCommonNumber(commentCount);
}

// Has to follow every change to section.values or to the fields the view shows, or the rows keep
// their old state.
void CommentListVM::update()
{
    if (isDisposed()) {
        return;
    }
    std::vector<CommentRowsModel::Row> rows;
    rows.reserve(section.values.size());
    for (const CommentBean &c : section.values) {
        const CommentUser *user = c.user.raw() ? &*c.user.raw() : nullptr;
        // Each row is its id plus one string made of the values shown. The flags share a number:
        // highlighted and selected, but not expanded, gives 1 + 4 = 5. The separator 0x1f keeps
        // "ab", "c" apart from "a", "bc".
        rows.push_back({ QString::number(idOf(c)),
            QStringList { c.contentText(), user ? user->nicknameText() : QString(),
                user ? user->avatarText() : QString(), QString::number(c.createTime.value_or(0)),
                QString::number(int(c.isHighlighted) | int(c.isExpanded) << 1 | int(c.isSelected) << 2) }
                .join(QChar(0x1f)) });
    }
    m_rows->apply(std::move(rows));
    rebuild();
}

// Setting blankStatus here also clears a network error left by an earlier failed request.
void CommentListVM::applyPage(const CommentListBean &page)
{
    commentCount = page.commentCount.value_or(0);
    isTopicCreator = page.isTopicCreator.value_or(false);
    blankStatus = BlankPageStatus::noDataError;
}

QCoro::Task<void> CommentListVM::refresh()
{
    // Only a second refresh is turned away; a running loadMore() does not stop this one.
    if (isLoading && isRefreshing) {
        co_return;
    }
    isLoading = true;
    isRefreshing = true;
    update();
    // A maxCursor left by an earlier answer means there are more comments above, so they are added
    // to the list; without one the first page is loaded afresh.
    const CommentLoadType kind = maxCursor ? CommentLoadType::loadUp : CommentLoadType::refresh;
    bool hasMore = false;
    QPointer<CommentListVM> self(this);
    // The exception is kept and handled after the check of self, so that a destroyed view model
    // shows no toast.
    std::exception_ptr failure;
    CommentListBean page;
    try {
        page = co_await qzGetCommentList(feedId, kind, maxCursor);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (!failure) {
        std::vector<CommentBean> got = page.data.value_or(std::vector<CommentBean> {});
        // The page goes in front of the loaded ones. minCursor stays as it is, because the lower
        // end of the list has not moved.
        if (kind == CommentLoadType::loadUp) {
            self->maxCursor = page.hasMoreUp ? page.maxCursor : std::nullopt;
            self->section.values.insert(self->section.values.begin(), got.begin(), got.end());
        } else {
            self->maxCursor = page.hasMoreUp ? page.maxCursor : std::nullopt;
            self->minCursor = page.hasMoreDown ? page.minCursor : std::nullopt;
            hasMore = page.hasMoreDown;
            self->section.values = std::move(got);
        }
        self->applyPage(page);
    } else {
        self->showToast(commentFailureText(failure));
        self->blankStatus = BlankPageStatus::noNetworkError;
    }
    self->isLoading = false;
    self->isRefreshing = false;
    self->m_firstPageAnswered = true;
    self->noMore = !hasMore;
    // A view model can be disposed of but not yet destroyed; its controller is then left alone.
    if (!self->isDisposed()) {
        self->controller()->qzFinishRefresh(hasMore);
    }
    self->update();
}

QCoro::Task<void> CommentListVM::loadMore()
{
    if (isLoading) {
        co_return;
    }
    // No cursor means that the last answer had nothing further down, so the end is reported
    // without a request.
    if (!minCursor) {
        noMore = true;
        controller()->qzFinishLoad(false);
        update();
        co_return;
    }
    isLoading = true;
    bool hasMore = false;
    QPointer<CommentListVM> self(this);
    std::exception_ptr failure;
    CommentListBean page;
    try {
        page = co_await qzGetCommentList(feedId, CommentLoadType::loadDown, std::nullopt, minCursor);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (!failure) {
        const std::vector<CommentBean> got = page.data.value_or(std::vector<CommentBean> {});
        self->section.values.insert(self->section.values.end(), got.begin(), got.end());
        // Dropping the cursor at the last page is what makes the next call stop early above.
        self->minCursor = page.hasMoreDown ? page.minCursor : std::nullopt;
        hasMore = page.hasMoreDown;
        self->applyPage(page);
    } else {
        self->showToast(commentFailureText(failure));
        self->blankStatus = BlankPageStatus::noNetworkError;
    }
    self->isLoading = false;
    self->noMore = !hasMore;
    if (!self->isDisposed()) {
        self->controller()->qzFinishLoad(hasMore);
    }
    self->update();
}

// Puts a comment just posted at the top and raises the count locally, without asking the server
// again.
void CommentListVM::comment(const CommentBean &model)
{
    commentCount += 1;
    section.values.insert(section.values.begin(), model);
    update();
}

void CommentListVM::commentPosted(const QVariant &model)
{
    if (model.canConvert<CommentBean>()) {
        comment(model.value<CommentBean>());
    }
}

// The pointer leads into the vector and is valid only until section.values changes, so look the
// comment up again after each wait.
CommentBean *CommentListVM::find(qint64 commentId)
{
    for (CommentBean &c : section.values) {
        if (idOf(c) == commentId) {
            return &c;
        }
    }
    return nullptr;
}

// The comment is taken by value: the coroutine outlives the call, and a reference could dangle
// after the first suspension.
QCoro::Task<void> CommentListVM::remove(CommentBean comment)
{
    if (isDeleting) {
        co_return;
    }
    isDeleting = true;
    const qint64 id = idOf(comment);
    QPointer<CommentListVM> self(this);
    std::exception_ptr failure;
    try {
        co_await qzDeleteComment(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (!failure) {
        auto &values = self->section.values;
        // Erases by id, since a page or a new comment may have shifted the rows during the
        // request.
        values.erase(std::remove_if(values.begin(), values.end(), [id](const CommentBean &c) { return idOf(c) == id; }),
            values.end());
        self->showToast(QStringLiteral("删除成功"));
        EventBusUtil::fire(CommentFeedEvent { self->feedId, PostFeedCommentType::delete_ });
        self->commentCount -= 1;
    } else {
        self->showToast(commentFailureText(failure));
    }
    self->isDeleting = false;
    // After a successful delete nothing is found; after a failure this takes the selection mark
    // off the row that stays.
    if (CommentBean *still = self->find(id)) {
        still->isSelected = false;
    }
    self->update();
}

QVariant CommentListVM::commentAt(int row) const
{
    if (row < 0 || row >= count()) {
        return {};
    }
    return QVariant::fromValue(section.values[row]);
}

QString CommentListVM::commentIdAt(int row) const
{
    if (row < 0 || row >= count()) {
        return {};
    }
    return QString::number(idOf(section.values[row]));
}

// A logged-out user can delete nothing, the topic's creator any comment, and everyone else only
// their own.
bool CommentListVM::canDelete(int row) const
{
    if (row < 0 || row >= count()) {
        return false;
    }
    if (UserModel::get().isTokenEmpty()) {
        return false;
    }
    if (isTopicCreator) {
        return true;
    }
    const auto info = UserModel::get().getUserInfo();
    return info && info->uid == authorOf(section.values[row]);
}

void CommentListVM::expand(int row)
{
    if (row >= 0 && row < count() && !section.values[row].isExpanded) {
        section.values[row].isExpanded = true;
        update();
    }
}

// Marks the row and offers the delete menu. The mark goes when the menu finishes, whether or not
// the delete was chosen.
void CommentListVM::longPress(QObject *context, int row)
{
    if (!canDelete(row)) {
        return;
    }
    // Copied because the list can change while the menu is open, and the row number would then
    // point at another comment.
    const CommentBean target = section.values[row];
    const qint64 id = idOf(target);
    section.values[row].isSelected = true;
    update();
    auto *item = new HalfScreenItem(QStringLiteral("删除评论"));
    item->color = QColor::fromRgba(0xFFE84536);
    QPointer<CommentListVM> self(this);
    const qint64 feed = feedId;
    // Captures plain values rather than the view model, so a choice is still reported after the
    // list has gone. Cancel reports "0", delete "1".
    auto track = [feed, id](const QString &content) {
        TrackManager::ClickArgs click;
        click.page = TrackPage::hlfDialogDeleteComment;
        click.content = content;
        click.feedId = QString::number(feed);
        click.commentId = QString::number(id);
        TrackManager::click(TrackClick::deleteComment, click);
    };
    HalfScreenListOptions options;
    options.routeSettings = QStringLiteral("hlfDialogDeleteComment");
    options.onCancel = [track] { track(QStringLiteral("0")); };
    QZRouteResult *route = HalfScreen::showHalfScreenList(
        context, { item },
        [self, target, track](HalfScreenItem *) {
            if (self) {
                self->remove(target);
            }
            track(QStringLiteral("1"));
        },
        options);
    // No menu was opened, so nothing took over the item and no finished signal will come; both are
    // cleaned up here.
    if (!route) {
        delete item;
        if (CommentBean *c = find(id)) {
            c->isSelected = false;
        }
        update();
        return;
    }
    // Ties the item's life to the menu's result object, so it needs no delete of its own.
    item->setParent(route);
    connect(route, &QZRouteResult::finished, this, [self, id] {
        if (!self) {
            return;
        }
        if (CommentBean *c = self->find(id)) {
            c->isSelected = false;
        }
        self->update();
    });
}
