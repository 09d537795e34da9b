/*
 * Holds the item a content detail page shows and keeps the title bar, the comment bar and the page
 * in step with it. start takes the page's brief item, begins the load and listens for favourite
 * and login events; each change of the view model then passes through onViewModelChanged, which
 * may swap in the loaded detail and refresh the bars. Both bars share one item pointer with this
 * object, so edits made in place reach them without a new binding. A loading cover runs alongside,
 * hidden by a timer or by the web page finishing, whichever comes first. dispose stops the
 * listening and unhooks the callbacks.
 */
#include "feature/detail/detail_content_state.h"

#include "common/config/web_domain.h"
#include "common/event_bus/collection_event.h"
#include "common/platform/host_platform.h"
#include "common/session/login_changes.h"
#include "common/theme/colors.h"
#include "common/track/track_manager.h"
#include "feature/comment/comment_widget_state.h"
#include "feature/detail/detail_app_bar_state.h"
#include "feature/detail/detail_util.h"
#include "feature/detail/detail_video_time.h"
#include "feature/detail/feed_detail_page_state.h"
#include "feature/web/browser_widget_state.h"
#include "feature/web/js_bridge.h"

#include <algorithm>

namespace {
// Cover times in milliseconds. The first is the longest wait, counted from start; the other two
// count from the moment a web page has finished. A service page finishing at 400 ms uncovers at
// about 501 ms, while another site's page finishing at 2200 ms would ask for 2700 and is overtaken
// by the timer at 2500.
int g_coverTimerMs = 2500;
int g_ownPageMs = 101;
int g_otherPageMs = 500;
} // namespace

DetailContentState::DetailContentState(QObject *parent)
    : QObject(parent)
    , _viewModel(new FeedDetailViewModel(this))
{
    connect(_viewModel, &FeedDetailViewModel::changed, this, &DetailContentState::onViewModelChanged);
}

DetailContentState::~DetailContentState()
{
    dispose();
}

void DetailContentState::setPage(FeedDetailPageState *page)
{
    _page = page;
    Q_EMIT changed();
}

// bindAppBar copies the id when it binds, so a route set afterwards does not reach the bar from
// here.
void DetailContentState::setRouteId(const QString &routeId)
{
    _routeId = routeId;
    _viewModel->routeId = routeId;
    Q_EMIT changed();
}

QVariant DetailContentState::feedValue() const
{
    return QVariant::fromValue(*_feedBeanData);
}

bool DetailContentState::hasUrl() const
{
    return !_feedBeanData->urlText().isEmpty();
}

QString DetailContentState::webUrl() const
{
    // Computed on every use, so it carries the session of the user logged in now.
    const std::optional<QString> address = FeedDetailViewModel::configUrl(_feedBeanData->url);
    return urlTheme(address.value_or(QString()));
}

// Leaves out the configUrl step of webUrl, so this is the item's own address with just the theme
// applied.
QString DetailContentState::shownUrl() const
{
    return urlTheme(_feedBeanData->urlText());
}

QVariant DetailContentState::video() const
{
    if (!_feedBeanData->videos) {
        return {};
    }
    // The first entry with a non-empty address wins; without one the result is an invalid
    // QVariant.
    for (const FeedBeanDataVideo &video : *_feedBeanData->videos) {
        if (video.url && !video.url->isEmpty()) {
            return QVariant::fromValue(video);
        }
    }
    return {};
}

// Title "A" and text "B" give two lines, A then B. If one is empty the other stands alone, with no
// stray line break.
QString DetailContentState::desc() const
{
    const QString title = _feedBeanData->titleText();
    const QString text = _feedBeanData->textText();
    if (!title.isEmpty() && !text.isEmpty()) {
        return title + QLatin1Char('\n') + text;
    }
    return title.isEmpty() ? text : title;
}

QString DetailContentState::sourceName() const
{
    return _feedBeanData->source ? _feedBeanData->source->nameText() : QString();
}

QString DetailContentState::timeText(qint64 positionSeconds, qint64 durationSeconds)
{
    return detailVideoTimeText(positionSeconds, durationSeconds);
}

void DetailContentState::start(QObject *context)
{
    if (_started) {
        return;
    }
    _started = true;
    _viewModel->setContext(context);
    if (_page) {
        setFeedBeanData(_page->feedBrief());
    }
    // Noted before the load, because the detail replaces the item later. onViewModelChanged uses
    // it to decide whether later answers may still replace what is shown.
    _pageItemHasUrl = hasUrl();
    _viewModel->setFeedId(_feedBeanData->idValue());
    _viewModel->getFeedDetail();
    _collectionEvent = EventBusUtil::listen<CollectionEvent>(
        this, [this](const CollectionEvent &event) { onCollectionEvent(event); });
    _loginEvent = listenToLoginChanges(this, [this](bool loggedIn) { onLoginChanged(loggedIn); });
    if (!_loadingTimer) {
        _loadingTimer = new QTimer(this);
        _loadingTimer->setSingleShot(true);
        connect(_loadingTimer, &QTimer::timeout, this, &DetailContentState::hideCover);
        _loadingTimer->start(g_coverTimerMs);
    }
}

BrowserWidgetState *DetailContentState::browser() const
{
    return _browser.data();
}

void DetailContentState::setBrowser(BrowserWidgetState *browser)
{
    if (_browser != browser) {
        _browser = browser;
        Q_EMIT changed();
    }
}

bool DetailContentState::embedsBrowser() const
{
    return HostPlatform::isPhone();
}

void DetailContentState::shareResult(
    const QString &callbackHandler, const QString &subChannelId, std::optional<bool> result)
{
    // A share with no callback name, or one that ends when no browser is set, has nobody to answer
    // and is dropped.
    if (callbackHandler.isEmpty() || !_browser) {
        return;
    }
    _browser->notifyJsPassive(callbackHandler,
        QZJsBridge::replyText(QZJsBridge::shareCallbackData(subChannelId), QZJsBridge::shareStatus(result)));
}

void DetailContentState::bindAppBar(DetailAppBarState *bar)
{
    if (_appBar && _appBar != bar) {
        // The former bar loses its callback, so shares ending there no longer reach this page's
        // script.
        _appBar->setShareResultAction(nullptr);
    }
    _appBar = bar;
    if (bar) {
        QPointer<DetailContentState> self(this);
        bar->setShareResultAction(
            [self](const QString &callbackHandler, const QString &subChannelId, std::optional<bool> result) {
                if (self) {
                    self->shareResult(callbackHandler, subChannelId, result);
                }
            });
        // The order matters. Marking the detail as loaded can at once open a share the script was
        // waiting for, which needs the callback and the item in place. The failure flag comes last
        // because the bar ignores a failure while a detail is loaded.
        bar->routeId = _routeId;
        bar->setFeed(_feedBeanData);
        bar->setDetailLoaded(_viewModel->hasDetail());
        bar->setDetailFailed(!_viewModel->loadOk());
    }
}

void DetailContentState::bindCommentBar(CommentWidgetState *bar)
{
    _commentBar = bar;
    if (!bar) {
        return;
    }
    bar->setFeedBeanData(_feedBeanData);
    bar->onZolAdd = [this] {
        if (_page) {
            // The item is looked up when the bar calls, not when it was bound, so the count comes
            // from the item shown at that time. An absent count is reported as 0.
            _page->reaction(_feedBeanData->zols.value_or(0));
        }
    };
}

void DetailContentState::setFeedBeanData(std::shared_ptr<FeedBeanData> feed)
{
    // Null is refused, so the many places that dereference the item without a check never have it
    // replaced by null. Setting the same item again does not disturb the bars.
    if (!feed || feed == _feedBeanData) {
        return;
    }
    _feedBeanData = std::move(feed);
    if (_appBar) {
        _appBar->setFeed(_feedBeanData);
    }
    if (_commentBar) {
        _commentBar->setFeedBeanData(_feedBeanData);
    }
}

void DetailContentState::onViewModelChanged()
{
    // The take-over: the first answer after start (and after each login) becomes the item shown
    // and is reported to the page once. The detail is the one complete answer about the item, and
    // this page's own copy, so it replaces what the page shows whole; the shared record only
    // merges what the page takes from it (FeedDetailPageState::loaded).
    if (!_detailApplied && _viewModel->detail) {
        setFeedBeanData(_viewModel->detail);
        if (_page) {
            _page->loaded(_feedBeanData);
        }
        // From now until the next login, a further answer leaves an item that came with an address
        // as it is; a retry then refreshes just the state around it.
        _detailApplied = true;
    } else if (!_pageItemHasUrl && _viewModel->detail) {
        // An item that came without an address follows every later answer.
        setFeedBeanData(_viewModel->detail);
    }
    if (_appBar) {
        _appBar->setDetailLoaded(_viewModel->hasDetail());
        _appBar->setDetailFailed(!_viewModel->loadOk());
        // setDetailLoaded signals only when its flag flips, so this covers values changed inside
        // the same item, such as the favourite flag.
        Q_EMIT _appBar->changed();
    }
    if (_commentBar) {
        Q_EMIT _commentBar->changed();
    }
    Q_EMIT changed();
}

void DetailContentState::onCollectionEvent(const CollectionEvent &event)
{
    FeedBeanData &feed = *_feedBeanData;
    if (!feed.id || event.feedId != *feed.id) {
        return;
    }
    // Before the detail has loaded the page shows the live record itself, which the favourite
    // event already changed once; only the loaded answer is this page's own copy.
    const bool isLiveRecord = _page && _page->feedBrief() == _feedBeanData;
    if (!isLiveRecord) {
        feed.setIsCollected(event.isCollection);
        const qint64 count = feed.collectedNum().value_or(0);
        // An absent count starts from 0, and removal stops there: 5 becomes 6 or 4, but 0 stays 0
        // when a favourite is removed.
        feed.setCollectedNum(event.isCollection ? count + 1 : std::max<qint64>(count - 1, 0));
    }
    TrackManager::ClickArgs args;
    args.page = TrackPage::contentDetail;
    args.content = event.isCollection ? QStringLiteral("1") : QStringLiteral("0");
    args.topicId = feed.topic && feed.topic->id ? QString::number(*feed.topic->id) : QString();
    args.feedId = QString::number(*feed.id);
    TrackManager::click(TrackClick::favorite, std::move(args));
    _viewModel->detail = _feedBeanData;
    _viewModel->notifyListeners();
}

void DetailContentState::onLoginChanged(bool loggedIn)
{
    if (!loggedIn) {
        return;
    }
    // Flag and old detail are both cleared before the new load. If the old detail stayed, any
    // change signalled during the load would take it for the first answer, and the one for the new
    // login might not be applied.
    _detailApplied = false;
    _viewModel->detail.reset();
    _viewModel->getFeedDetail();
    Q_EMIT changed();
}

void DetailContentState::pageFinished(const QString &url)
{
    if (url.isEmpty()) {
        return;
    }
    const int wait = WebDomain::isServiceWebAddress(url) ? g_ownPageMs : g_otherPageMs;
    // Naming this object as context drops the call if the object is destroyed first. Several
    // finished pages may each queue one; hideCover bears repeated calls and signals just once.
    QTimer::singleShot(wait, this, &DetailContentState::hideCover);
}

void DetailContentState::hideCover()
{
    if (_loadingTimer) {
        _loadingTimer->stop();
    }
    if (_loading) {
        _loading = false;
        Q_EMIT loadingChanged();
    }
}

void DetailContentState::leave(const QVariant &scrollY)
{
    // Reading positions are kept for items of type 0 that have an id. A missing type counts as -1
    // and is skipped.
    if (_feedBeanData->type.value_or(-1) != 0 || !_feedBeanData->id) {
        return;
    }
    // Stays false for a missing or non-numeric position, so those cases, like a position of 0,
    // clear the stored place instead of saving one.
    bool ok = false;
    const qint64 position = scrollY.isValid() ? scrollY.toLongLong(&ok) : 0;
    if (ok && position != 0) {
        DetailUtil::get().setReadProcess(*_feedBeanData->id, position);
    } else {
        DetailUtil::get().clearReadProcess(*_feedBeanData->id);
    }
}

void DetailContentState::retry()
{
    _viewModel->getFeedDetail();
}

// Can run twice, by an explicit call and again from the destructor, hence the check on the view
// model. The comment bar's callback holds a bare pointer to this object, so it must be cleared
// before the object goes.
void DetailContentState::dispose()
{
    if (!_viewModel->isDisposed()) {
        _viewModel->dispose();
    }
    _collectionEvent.cancel();
    _loginEvent.cancel();
    if (_loadingTimer) {
        _loadingTimer->stop();
    }
    if (_commentBar) {
        _commentBar->onZolAdd = nullptr;
    }
    if (_appBar) {
        _appBar->setShareResultAction(nullptr);
    }
}

// The values are shared by all instances and stay until set again. A timer already running keeps
// the time it was started with.
void DetailContentState::setCoverTimesForTest(int timerMs, int ownPageMs, int otherPageMs)
{
    g_coverTimerMs = timerMs;
    g_ownPageMs = ownPageMs;
    g_otherPageMs = otherPageMs;
}
