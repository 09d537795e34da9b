#pragma once

#include "common/base/blank_page_status.h"
#include "common/widgets/refresh/qz_set_state_base_vm.h"
#include "feature/comment/comment_net_api.h"
#include "feature/comment/comment_rows_model.h"
#include "model/comment/comment_bean.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcorotask.h>
#include <vector>

// The comments of one feed, in the order the back end gives them.
struct CommentListSection {
    std::vector<CommentBean> values;
};

// The view model of a feed's comment list sheet: the first page when the sheet opens (or the newer
// page when a newer cursor is held), older pages as the list is scrolled, a posted comment on top,
// deletion by the author or the topic's creator. Each change tells the list only the rows it
// touched.
class CommentListVM : public QZSetStateBaseVM
{
    Q_OBJECT
    QML_ELEMENT
    // Decimal text: a JavaScript number changes ids above 2^53.
    Q_PROPERTY(QString feedId READ feedIdText WRITE setFeedIdText NOTIFY rebuilt)
    Q_PROPERTY(int count READ count NOTIFY rebuilt)
    Q_PROPERTY(qint64 commentCount READ commentCountValue NOTIFY rebuilt)
    Q_PROPERTY(QString title READ title NOTIFY rebuilt)
    Q_PROPERTY(int blankStatus READ blankStatusValue NOTIFY rebuilt)
    Q_PROPERTY(bool isRefreshing READ refreshing NOTIFY rebuilt)
    Q_PROPERTY(bool firstLoading READ firstLoading NOTIFY rebuilt)
    Q_PROPERTY(bool loadEnabled READ loadEnabled NOTIFY rebuilt)
    Q_PROPERTY(CommentRowsModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool firstPageAnswered READ firstPageAnswered NOTIFY rebuilt)
    Q_PROPERTY(bool noMore MEMBER noMore NOTIFY rebuilt)

public:
    explicit CommentListVM(QObject *parent = nullptr);
    CommentListVM(qint64 feedId, QObject *parent = nullptr);

    qint64 feedId = 0;
    CommentListSection section;
    bool isTopicCreator = false;
    qint64 commentCount = 0;
    BlankPageStatus blankStatus = BlankPageStatus::noDataError;
    bool isLoading = false;
    bool isRefreshing = false;
    std::optional<qint64> minCursor;
    std::optional<qint64> maxCursor;
    bool isDeleting = false;
    // What the last finished request told the footer: no further page (it then shows its end text).
    bool noMore = false;

    void setFeedId(qint64 id);
    QString feedIdText() const { return QString::number(feedId); }
    // Text that is no integer sets nothing.
    void setFeedIdText(const QString &id);
    int count() const { return int(section.values.size()); }
    qint64 commentCountValue() const { return commentCount; }
    // "全部评论", with the count in the common number format once there is one.
    QString title() const;
    int blankStatusValue() const { return int(blankStatus); }
    bool refreshing() const { return isRefreshing; }
    // The small loading mark of the first page.
    bool firstLoading() const { return isRefreshing && !maxCursor; }
    // Loading more at the foot: off during the first page and while the list is empty.
    bool loadEnabled() const { return !isRefreshing && !section.values.empty(); }
    // The list's rows: a comment each, redrawn when its comment changes.
    CommentRowsModel *rows() const { return m_rows; }
    // The first page's request has ended (answered or failed).
    bool firstPageAnswered() const { return m_firstPageAnswered; }

    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();
    void comment(const CommentBean &model);
    QCoro::Task<void> remove(CommentBean comment);

    // QML only starts these; the rows and the refresh controller show how they went.
    Q_INVOKABLE void startRefresh() { refresh(); }
    Q_INVOKABLE void startLoadMore() { loadMore(); }
    // A comment posted from the sheet's comment bar (a CommentBean value).
    Q_INVOKABLE void commentPosted(const QVariant &model);
    Q_INVOKABLE QVariant commentAt(int row) const;
    // The comment id as text (exposure reports).
    Q_INVOKABLE QString commentIdAt(int row) const;
    // Only the comment's author or the topic's creator may delete it; a logged-out user nobody.
    Q_INVOKABLE bool canDelete(int row) const;
    Q_INVOKABLE void expand(int row);
    // The long press of a deletable row: the row is highlighted and the delete sheet opens; the
    // highlight goes when the sheet closes, however it closes.
    Q_INVOKABLE void longPress(QObject *context, int row);

private:
    void update();
    void applyPage(const CommentListBean &page);
    CommentBean *find(qint64 commentId);

    CommentRowsModel *m_rows;
    bool m_firstPageAnswered = false;
};
