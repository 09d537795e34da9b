#pragma once

#include "common/event_bus/event_bus_util.h"
#include "feature/comment/comment_widget_state.h"
#include "feature/detail/detail_app_bar_state.h"
#include "feature/detail/feed_detail_page_state.h"
#include "feature/detail/feed_detail_view_model.h"
#include "model/feed/feed_bean_data.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>

struct CollectionEvent;
class BrowserWidgetState;

// The body of the detail page for an item shown as a web page: loads the detail, takes it over
// (the page records it as read), hands the item to the app bar and the comment bar, keeps the
// favourite state in step, reloads after a login, and runs the loading cover. The address given
// to the web view carries the session only for the service's own pages and is never stored in the
// item nor shown.
class DetailContentState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("feature/web/browser_widget_state.h")
    Q_PROPERTY(FeedDetailPageState *page READ page WRITE setPage NOTIFY changed)
    Q_PROPERTY(QString routeId READ routeId WRITE setRouteId NOTIFY changed)
    Q_PROPERTY(FeedDetailViewModel *viewModel READ viewModel CONSTANT)
    Q_PROPERTY(bool detailApplied READ detailApplied NOTIFY changed)
    // The item shown (a FeedBeanData).
    Q_PROPERTY(QVariant feed READ feedValue NOTIFY changed)
    Q_PROPERTY(bool hasUrl READ hasUrl NOTIFY changed)
    // The address the web view loads (theme and, on our pages, the session).
    Q_PROPERTY(QString webUrl READ webUrl NOTIFY changed)
    // The address as it may be shown: the item's own with the theme, no session.
    Q_PROPERTY(QString shownUrl READ shownUrl NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool loadOk READ loadOk NOTIFY changed)
    // The video body: the item's first video with an address (a FeedBeanDataVideo), its text.
    Q_PROPERTY(QVariant video READ video NOTIFY changed)
    Q_PROPERTY(QString desc READ desc NOTIFY changed)
    Q_PROPERTY(QString sourceName READ sourceName NOTIFY changed)
    // The embedded browser of the phone builds, once made; none with the desktop's window.
    Q_PROPERTY(BrowserWidgetState *browser READ browser WRITE setBrowser NOTIFY changed)
    // Whether this build shows the page in an embedded browser (phones) rather than a window.
    Q_PROPERTY(bool embedsBrowser READ embedsBrowser CONSTANT)

public:
    explicit DetailContentState(QObject *parent = nullptr);
    ~DetailContentState() override;

    FeedDetailPageState *page() const { return _page.data(); }
    void setPage(FeedDetailPageState *page);
    QString routeId() const { return _routeId; }
    void setRouteId(const QString &routeId);
    FeedDetailViewModel *viewModel() const { return _viewModel; }
    bool detailApplied() const { return _detailApplied; }
    std::shared_ptr<FeedBeanData> feedBeanData() const { return _feedBeanData; }
    QVariant feedValue() const;
    bool hasUrl() const;
    QString webUrl() const;
    QString shownUrl() const;
    bool loading() const { return _loading; }
    bool loadOk() const { return _viewModel->loadOk(); }
    QVariant video() const;
    QString desc() const;
    QString sourceName() const;
    BrowserWidgetState *browser() const;
    void setBrowser(BrowserWidgetState *browser);
    bool embedsBrowser() const;
    Q_INVOKABLE static QString timeText(qint64 positionSeconds, qint64 durationSeconds);

    // Starts with the page's item: the first load, the event subscriptions and the cover timer.
    Q_INVOKABLE void start(QObject *context = nullptr);
    Q_INVOKABLE void bindAppBar(DetailAppBarState *bar);
    Q_INVOKABLE void bindCommentBar(CommentWidgetState *bar);
    // The web view finished a page (its address).
    Q_INVOKABLE void pageFinished(const QString &url);
    // The view leaves the page; `scrollY` is the page's scroll position, undefined without one.
    Q_INVOKABLE void leave(const QVariant &scrollY);
    Q_INVOKABLE void retry();
    // The app bar's share for the page script ended: the page's function `callbackHandler` is told
    // {"status":..,"data":{"channel":..}} in the embedded browser; nothing without a callback name
    // or a browser.
    void shareResult(const QString &callbackHandler, const QString &subChannelId, std::optional<bool> result);
    Q_INVOKABLE void dispose();

    // The cover's own timer (2500 ms) and the waits after a finished page (101 ms on our pages,
    // 500 ms elsewhere).
    static void setCoverTimesForTest(int timerMs, int ownPageMs, int otherPageMs);

Q_SIGNALS:
    void changed();
    void loadingChanged();

private:
    void onViewModelChanged();
    void onCollectionEvent(const CollectionEvent &event);
    void onLoginChanged(bool loggedIn);
    void setFeedBeanData(std::shared_ptr<FeedBeanData> feed);
    void hideCover();

    QPointer<FeedDetailPageState> _page;
    QString _routeId;
    FeedDetailViewModel *_viewModel;
    std::shared_ptr<FeedBeanData> _feedBeanData = std::make_shared<FeedBeanData>();
    bool _pageItemHasUrl = false;
    bool _detailApplied = false;
    bool _started = false;
    bool _loading = true;
    QTimer *_loadingTimer = nullptr;
    QPointer<DetailAppBarState> _appBar;
    QPointer<BrowserWidgetState> _browser;
    QPointer<CommentWidgetState> _commentBar;
    EventSubscription _collectionEvent;
    EventSubscription _loginEvent;
};
