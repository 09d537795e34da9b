#pragma once

#include "common/event_bus/event_bus_util.h"
#include "feature/comment/comment_events.h"
#include "feature/comment/comment_hooks.h"
#include "model/comment/comment_bean.h"
#include "model/feed/feed_bean_data.h"
#include "model/live/live_feed.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <qcorotask.h>

// The bar's height: 49 plus the bottom safe inset. The detail pages lay their content out above it.
double commentWidgetBarHeight();

// The comment bar under a content item: the entry to writing a comment (showing the unsent text in
// place of the hint), and on the detail pages the comment count, the zol count, the favourite and
// the share button. It reads and writes the item the page holds.
class CommentWidgetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The item, as a value from QML (the bar then keeps its own copy); C++ hosts share theirs.
    Q_PROPERTY(QVariant feed READ feedValue WRITE setFeedValue NOTIFY changed)
    Q_PROPERTY(bool isCommentList MEMBER isCommentList NOTIFY changed)
    Q_PROPERTY(bool forceBlack MEMBER forceBlack NOTIFY changed)
    // A TrackPage value, or -1 for none.
    Q_PROPERTY(int trackPage READ trackPageValue WRITE setTrackPageValue NOTIFY changed)
    Q_PROPERTY(bool hasDraft READ hasDraft NOTIFY changed)
    Q_PROPERTY(QString draftText READ draftText NOTIFY changed)
    Q_PROPERTY(QString entryText READ entryText NOTIFY changed)
    Q_PROPERTY(qint64 commentCount READ commentCount NOTIFY changed)
    Q_PROPERTY(QString commentShow READ commentShow NOTIFY changed)
    Q_PROPERTY(qint64 zolCount READ zolCount NOTIFY changed)
    Q_PROPERTY(QString zolShow READ zolShow NOTIFY changed)
    Q_PROPERTY(bool isCollected READ isCollected NOTIFY changed)
    Q_PROPERTY(qint64 collectedCount READ collectedCount NOTIFY changed)
    Q_PROPERTY(QString collectShow READ collectShow NOTIFY changed)
    Q_PROPERTY(bool isCollecting READ isCollecting NOTIFY changed)
    // The item's and its topic's ids as decimal text ("" when absent): a JavaScript number changes
    // ids above 2^53.
    Q_PROPERTY(QString feedId READ feedIdText WRITE setFeedIdText NOTIFY changed)
    Q_PROPERTY(QString topicId READ topicIdText NOTIFY changed)

public:
    explicit CommentWidgetState(QObject *parent = nullptr);
    ~CommentWidgetState() override;

    void setFeedBeanData(std::shared_ptr<FeedBeanData> feed);
    std::shared_ptr<FeedBeanData> feedBeanData() const { return _feed; }
    QVariant feedValue() const;
    void setFeedValue(const QVariant &value);

    bool isCommentList = false;
    bool forceBlack = false;
    std::optional<TrackPage> trackPage;
    std::function<void(const CommentBean &)> onFeedComment;
    std::function<void()> onZolAdd;

    int trackPageValue() const { return trackPage ? int(*trackPage) : -1; }
    void setTrackPageValue(int value);

    bool hasDraft() const { return _hasDraft; }
    QString draftText() const { return _draftText; }
    QString entryText() const { return _hasDraft ? _draftText : QStringLiteral("发表你的观点~"); }
    qint64 commentCount() const;
    QString commentShow() const;
    qint64 zolCount() const;
    QString zolShow() const;
    bool isCollected() const;
    qint64 collectedCount() const;
    QString collectShow() const;
    bool isCollecting() const { return _isCollecting; }
    QString feedIdText() const;
    // A bar that knows only its item's id (the comment list sheet): the item's live record when a
    // screen holds it, else a record of that id alone. Text that is no id sets nothing.
    void setFeedIdText(const QString &id);
    QString topicIdText() const;

    // A tap on the entry: the click report, the comment gate, then the feed input sheet.
    Q_INVOKABLE void clickCommentBar(QObject *context);
    QCoro::Task<void> _clickCommentBar(QPointer<QObject> context);
    // A tap on the comments button: the item's comment list.
    Q_INVOKABLE void openCommentList(QObject *context);
    // One accepted zol tap (called by the reaction view).
    Q_INVOKABLE void zolAdd();
    // A tap on the favourite button.
    Q_INVOKABLE void collect(QObject *context);
    QCoro::Task<void> _collect(QPointer<QObject> context);
    // A tap on the share button.
    Q_INVOKABLE void gotoMoreHelp(QObject *context);

    // The share sheet's texts for `feed`; `pickFallback` chooses one of the four fallback texts
    // (index 0..3). Nothing when there is no share address.
    static std::optional<CommentShareRequest> shareRequestFor(
        FeedBeanData &feed, const std::function<int()> &pickFallback);

Q_SIGNALS:
    void changed();
    // A comment posted from this bar.
    void feedCommented(const QVariant &comment);
    void zolAdded();

private:
    void readDraft();
    void onDraftEvent(const CommentDraftEvent &event);
    void onCommentEvent(const CommentFeedEvent &event);

    std::shared_ptr<FeedBeanData> _feed;
    QPointer<LiveFeed> _shared; // the live record whose record `_feed` is, if it is one
    bool _hasDraft = false;
    QString _draftText;
    bool _isCollecting = false;
    EventSubscription _commentDraftEvent;
    EventSubscription _commentEvent;
    EventSubscription _sessionEvent;
};
