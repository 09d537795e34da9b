#pragma once

#include "common/event_bus/event_bus_util.h"
#include "model/feed/feed_bean_data.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

struct SubjectOperatorEvent;
struct ShareJsEvent;

// The title bar of a content detail: the item's topic (leading to the topic page), the subscribe
// button of a topic the user does not follow (once the detail has loaded) and the share sheet. It
// keeps the topic's subscription flags in step with the rest of the application and opens the
// share sheet for the page script of its own page when that page is the topmost detail route.
class DetailAppBarState : public QObject
{
public:
    // Told how a share that the page script asked for ended: the script's callback name, the
    // chosen item's sub-channel id and the result (absent when the sheet closed without one).
    using ShareResultAction
        = std::function<void(const QString &callbackHandler, const QString &subChannelId, std::optional<bool> result)>;

private:
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString routeId MEMBER routeId NOTIFY changed)
    Q_PROPERTY(bool detailLoaded READ detailLoaded WRITE setDetailLoaded NOTIFY changed)
    Q_PROPERTY(bool hasTopic READ hasTopic NOTIFY changed)
    Q_PROPERTY(QString topicTitle READ topicTitle NOTIFY changed)
    Q_PROPERTY(QString topicIcon READ topicIcon NOTIFY changed)
    Q_PROPERTY(bool isSubscribe READ isSubscribe NOTIFY changed)
    Q_PROPERTY(bool showSubscribeBtn READ showSubscribeBtn NOTIFY changed)
    Q_PROPERTY(bool showMore READ showMore NOTIFY changed)
    // The topic page's topic (a TopicBeanData with id, title, icon and kind); invalid without one.
    Q_PROPERTY(QVariant topic READ topic NOTIFY changed)
    // The TrackPage number of the detail page, for the topic page's source.
    Q_PROPERTY(int trackPage READ trackPage CONSTANT)

public:
    explicit DetailAppBarState(QObject *parent = nullptr);
    ~DetailAppBarState() override;

    void setFeed(std::shared_ptr<FeedBeanData> feed);
    std::shared_ptr<FeedBeanData> feed() const { return _feed; }

    bool detailLoaded() const { return _detailLoaded; }
    // A page's share that came before the detail is answered once the detail has loaded.
    void setDetailLoaded(bool loaded);
    // The detail's load failed and none is held: a page's share waiting for it, or coming now, is
    // answered with a failure (a later load that succeeds clears it).
    void setDetailFailed(bool failed);
    bool hasTopic() const { return _feed && _feed->topic; }
    QString topicTitle() const;
    QString topicIcon() const;
    bool isSubscribe() const;
    // The subscribed flag of the topic; absent when neither its live state nor the item tells.
    std::optional<bool> subscribedState() const;
    bool showSubscribeBtn() const;
    bool showMore() const;
    QVariant topic() const;
    int trackPage() const;

    // The subscribe button: the page hides its guide first, then login or the subscription change.
    Q_INVOKABLE void subscribeTapped();
    // The share sheet; `fromScript` when the page script asked for it. The page script's call waits
    // for the detail (what it shares comes from there) and is always answered: by the sheet, or
    // with a failure when the detail could not be loaded or has nothing to share.
    Q_INVOKABLE void gotoMoreHelp(bool fromScript = false, const QString &callbackHandler = {});
    // The body that answers the page script; a share of the "more" button reports to nobody.
    void setShareResultAction(ShareResultAction action) { _shareResultAction = std::move(action); }

    QString routeId;

Q_SIGNALS:
    void changed();
    // Before a subscription from the bar (the page hides its guide bar).
    void subscribeRequested();
    // The share sheet was asked for; `fromScript` tells who asked (for tests and the page).
    void shareRequested(bool fromScript);

private:
    void onSubjectEvent(const SubjectOperatorEvent &event);
    void onShareJsEvent(const ShareJsEvent &event);
    void answerScriptFailure(const QString &callbackHandler);

    std::shared_ptr<FeedBeanData> _feed;
    bool _detailLoaded = false;
    bool _detailFailed = false;
    // The callback name of a page's share waiting for the detail.
    std::optional<QString> _waitingScriptShare;
    ShareResultAction _shareResultAction;
    EventSubscription _subjectEvent;
    EventSubscription _shareJsEvent;
};
