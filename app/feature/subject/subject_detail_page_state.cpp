/*
 * Ties a topic's view model and its header model to the page. A load goes from start() or
 * refreshAll() to the view model and comes back through onDetailLoaded(), which passes the record
 * to the header and shows a failure as a toast. A subscription change travels the other way, from
 * the header to the view model, whose change signal makes the page's bindings read again. Heights
 * are computed on request from the topic kind, the measured description and the top inset. The
 * long-image fetch runs beside this with its own two flags.
 */
#include "feature/subject/subject_detail_page_state.h"

#include "common/base/blank_page_status.h"
#include "common/event_bus/event_bus_util.h"
#include "common/net/net_exception.h"
#include "common/platform/host_platform.h"
#include "common/track/track_manager.h"
#include "common/widgets/half_screen/half_screen.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "common/widgets/subscribe/subject_operator_event.h"
#include "feature/share/long_image_page_state.h"
#include "feature/share/share_api.h"
#include "feature/share/share_sdk_utils.h"
#include "feature/subject/subject_detail_view_model.h"
#include "feature/subject/subject_header_vm.h"

#include <QTimer>

namespace {
// Milliseconds. One variable serves every page state in the process, so a test that changes it
// changes it for all of them.
int picShareSlowDelay = 1000;
}

// Both models are children of this object, so Qt deletes them with it and the raw pointers hold
// for its whole life.
SubjectDetailPageState::SubjectDetailPageState(QObject *parent)
    : QObject(parent)
    , m_vm(new SubjectDetailViewModel(this))
    , m_actionVM(new SubjectHeaderVM(this))
{
    // This signal comes after failed requests too, so the slot has to check whether there is a
    // record.
    connect(m_vm, &SubjectDetailViewModel::detailLoadFinished, this, &SubjectDetailPageState::onDetailLoaded);
    connect(m_vm, &SubjectDetailViewModel::reloadStarted, this, [this] { setScrollValue(0); });
    connect(m_vm, &SubjectDetailViewModel::changed, this, &SubjectDetailPageState::changed);
    connect(m_vm, &SubjectDetailViewModel::isLoadingChanged, this, &SubjectDetailPageState::changed);
    // The header changes the shared record in place (subscribed flag, subscriber count): the texts
    // the view model derives from it follow.
    connect(m_actionVM, &SubjectHeaderVM::changed, m_vm, &SubjectDetailViewModel::notifyListeners);
}

// Takes the first record only; once the view model holds a brief, later calls do nothing. The
// description is stored after the view model has taken the record, so it needs a changed() of its
// own.
void SubjectDetailPageState::setTopic(const TopicBeanData &topic)
{
    if (m_vm->topicBrief()) {
        return;
    }
    m_vm->setTopicBrief(topic);
    m_description = topic.descriptionText();
    Q_EMIT changed();
}

TopicBeanData SubjectDetailPageState::topicValue() const
{
    const auto brief = m_vm->topicBrief();
    return brief ? *brief : TopicBeanData();
}

// The context is replaced on every call, while the listener and the first load happen once.
// Without the flag a second call would register a second listener and reload the topic.
void SubjectDetailPageState::start(QObject *context)
{
    m_context = context;
    if (m_started) {
        return;
    }
    m_started = true;
    // Another page (or this one) changed the subscription: the header follows without a request.
    // While no record is loaded (a failed reload) there is nothing to correct.
    EventBusUtil::listen<SubjectOperatorEvent>(this, [this](const SubjectOperatorEvent &event) {
        // The event carries its topic id as text, so the numeric id is turned into decimal text
        // for the comparison. Action 1 means subscribed; any other value counts as unsubscribed.
        const auto detail = m_vm->topicDetail();
        if (m_disposed || !detail || !m_actionVM->topic() || !m_actionVM->topic()->id
            || event.topicId != QString::number(detail->idValue())) {
            return;
        }
        m_actionVM->setSubscription(event.action == 1);
    });
    refreshAll();
}

void SubjectDetailPageState::refreshAll()
{
    if (m_disposed) {
        return;
    }
    // The view model clears firstLoadData, loads the detail and tells onDetailLoaded; its
    // reloadStarted puts the header back to the top.
    m_vm->refreshAll();
}

QCoro::Task<void> SubjectDetailPageState::refreshTopic()
{
    QPointer<SubjectDetailPageState> self(this);
    co_await m_vm->loadDetailAndListData();
    Q_UNUSED(self)
}

// Runs after each detail request. With no record after a failure, the header and the description
// keep what they had before.
void SubjectDetailPageState::onDetailLoaded()
{
    if (m_disposed) {
        return;
    }
    if (const auto detail = m_vm->topicDetail()) {
        m_actionVM->setTopic(detail);
        m_description = detail->descriptionText();
        // -1 marks the new text as not yet measured: until setDescHeight() is called,
        // profileHeight() uses 20 and the description can't be toggled.
        m_descHeight = -1;
        Q_EMIT changed();
    }
    if (m_vm->errorMsg()) {
        // Taking the message clears it even when the context is gone, so a failure is not shown
        // again after a later load.
        const QString message = m_vm->takeErrorMsg();
        if (m_context) {
            QZToastUtils::showToast(m_context, message);
        }
    }
}

void SubjectDetailPageState::setScrollValue(qreal value)
{
    if (m_scrollValue == value) {
        return;
    }
    m_scrollValue = value;
    Q_EMIT scrollValueChanged();
}

void SubjectDetailPageState::setDescHeight(qreal height)
{
    if (m_descHeight == height) {
        return;
    }
    m_descHeight = height;
    Q_EMIT changed();
}

// Works only for a measured height above 23: at 20 the call is ignored, at 60 it flips the state.
// This applies to collapsing as well as expanding.
void SubjectDetailPageState::toggleDescription()
{
    if (!canExpandDesc()) {
        return;
    }
    m_isDescExpanded = !m_isDescExpanded;
    Q_EMIT changed();
}

qreal SubjectDetailPageState::headerBase() const
{
    return m_vm->isEvent() ? 148 : 187;
}

// The description counts with its measured height only when expanded, else with 20. For an event
// topic with a top inset of 24 and a description of 60, that gives 60 + 20 + 17 + 148 + 24 = 269
// expanded and 229 collapsed.
qreal SubjectDetailPageState::profileHeight() const
{
    const qreal d = m_isDescExpanded && m_descHeight >= 0 ? m_descHeight : 20;
    return d + 20 + 17 + headerBase() + m_topInset;
}

// Leaves the description out, so expanding it does not change this height. A non-event topic with
// an inset of 24 gets 40 + 187 + 24 = 251.
qreal SubjectDetailPageState::backgroundHeaderHeight() const
{
    return 40 + headerBase() + m_topInset;
}

qreal SubjectDetailPageState::immerseHeight() const
{
    return m_vm->isEvent() ? 114 : 138;
}

// Reads the detail record alone, without the fallback to the brief that the view model's icon()
// has, so it is empty until a detail is loaded.
QString SubjectDetailPageState::backgroundIcon() const
{
    const auto detail = m_vm->topicDetail();
    return detail ? detail->iconText() : QString();
}

bool SubjectDetailPageState::topicOffline() const
{
    const auto detail = m_vm->topicDetail();
    return detail && detail->statusValue() == 1;
}

int SubjectDetailPageState::shownEmptyType(int listEmptyType) const
{
    return emptyTypeShown(listEmptyType, m_vm->isLoading(), topicOffline());
}

// The order of the tests matters: rows win over the offline state, so an offline topic whose list
// still has items shows them, and loading hides every empty type until it ends.
int SubjectDetailPageState::emptyTypeShown(int listEmptyType, bool topicLoading, bool topicOffline)
{
    if (listEmptyType == SubjectDetailEmptyType::HasContent || topicLoading) {
        return -1;
    }
    return topicOffline ? int(SubjectDetailEmptyType::OffLine) : listEmptyType;
}

// Types without a case of their own, load failures among them, get the network text.
QString SubjectDetailPageState::emptyTitle(int type)
{
    switch (type) {
    case SubjectDetailEmptyType::NoContent:
        return QStringLiteral("别急～新一波小鱼正在靠近");
    case SubjectDetailEmptyType::OffLine:
        return QStringLiteral("主题下线，鱼塘已干");
    default:
        return QStringLiteral("网络开小差了，刷新试试～");
    }
}

QString SubjectDetailPageState::emptyImage(int type)
{
    return type == SubjectDetailEmptyType::OffLine ? QStringLiteral("images/img_zhutixiaxian_normal.svg")
                                                   : QStringLiteral("images/img_wuneirong_normal.svg");
}

// An empty list and an offline topic are valid answers from the back end, so they count as missing
// data; everything else is reported as a network error.
int SubjectDetailPageState::emptyStatus(int type)
{
    return type == SubjectDetailEmptyType::NoContent || type == SubjectDetailEmptyType::OffLine
        ? int(BlankPageStatus::noDataError)
        : int(BlankPageStatus::noNetworkError);
}

// Subscribing goes straight to the header model. Unsubscribing opens a list with one entry, and
// the same subscribe() call runs only when that entry is chosen.
void SubjectDetailPageState::clickSubscribe(QObject *context)
{
    if (!m_actionVM->isSubscribed()) {
        m_actionVM->subscribe(context);
        return;
    }
    auto *item = new HalfScreenItem(QStringLiteral("取消订阅"), this);
    // The value is ARGB: FF is full opacity, then E8 red, 45 green and 36 blue.
    item->color = QColor::fromRgba(0xFFE84536);
    // The choice comes after this method has returned, when the header or the context may already
    // be destroyed; the guarded pointers then read as null.
    QPointer<SubjectHeaderVM> header(m_actionVM);
    QPointer<QObject> where(context);
    HalfScreenListOptions options;
    options.closeText = QStringLiteral("取消");
    HalfScreen::showHalfScreenList(
        context, { item },
        [header, where](HalfScreenItem *) {
            if (header) {
                header->subscribe(where);
            }
        },
        options);
}

// The click is reported before any exit, so it counts even when nothing opens. Closing needs no
// detail; opening the manager does, and it receives a copy of the record.
void SubjectDetailPageState::clickManage()
{
    const bool isEvent = m_vm->isEvent();
    TrackManager::ClickArgs click;
    click.page = isEvent ? TrackPage::topicDetailEvent : TrackPage::topicDetailInterest;
    TrackManager::click(TrackClick::administration, click);
    if (m_openerPage == int(TrackPage::topicManagement)) {
        Q_EMIT closeRequested();
        return;
    }
    const auto detail = m_vm->topicDetail();
    if (!detail) {
        return;
    }
    Q_EMIT openManagerRequested(QVariant::fromValue(*detail));
}

// The flag is set before the models are disposed, so a guarded callback arriving meanwhile returns
// early. Repeated calls do nothing.
void SubjectDetailPageState::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    m_actionVM->dispose();
    m_vm->dispose();
}

bool SubjectDetailPageState::showShareButton()
{
    return !HostPlatform::isMacOS() && !HostPlatform::isWindows();
}

void SubjectDetailPageState::setPicShareSlowDelayForTest(int ms)
{
    picShareSlowDelay = ms;
}

// Title and icon fall back to the brief, so they are filled before the detail arrives, whereas the
// link comes from the detail alone and is empty without it.
void SubjectDetailPageState::share(QObject *context)
{
    const auto detail = m_vm->topicDetail();
    ShareSetupArgs args;
    args.title = m_vm->title();
    args.content = m_description;
    args.desc = m_description;
    args.url = detail ? detail->shareUrl().value_or(QString()) : QString();
    args.thumbUrl = m_vm->icon();
    args.page = m_vm->isEvent() ? TrackPage::topicDetailEvent : TrackPage::topicDetailInterest;
    args.shareType = TrackParShareType::topic;
    args.showReport = false;
    args.topicId = m_vm->topicId().toLongLong();
    ShareSdkUtils::shareSetup(context, std::move(args));
}

// The flag goes up before the coroutine starts, so a second press during the fetch returns at the
// top and is not reported as a click.
void SubjectDetailPageState::buildPicShare(QObject *context)
{
    if (m_isLoadingPicShare) {
        return;
    }
    TrackManager::ClickArgs click;
    click.page = TrackPage::topicDetailEvent;
    click.topicId = m_vm->topicId();
    TrackManager::click(TrackClick::createPicture, click);
    m_isLoadingPicShare = true;
    Q_EMIT picShareChanged();
    loadPicShare(context);
}

// Ends with one picShareFinished() if the page state still exists: false after a request error, an
// empty answer or a page that did not open, true otherwise.
QCoro::Task<void> SubjectDetailPageState::loadPicShare(QPointer<QObject> context)
{
    QPointer<SubjectDetailPageState> self(this);
    // The timer is bound to this object, so it does not fire once the page state is destroyed.
    QTimer::singleShot(picShareSlowDelay, this, [this] {
        if (m_isLoadingPicShare) {
            m_picShareSlow = true;
            Q_EMIT picShareChanged();
        }
    });
    std::shared_ptr<PicShareInfo> info;
    std::optional<QString> failure;
    try {
        info = co_await getShareInfo(m_vm->topicId());
    } catch (const NetException &e) {
        failure = e.toString();
    }
    // This must come before any member is touched: the object may have been destroyed while the
    // request was suspended.
    if (!self) {
        co_return;
    }
    // Both flags are cleared before the result is examined, so each exit below leaves the button
    // ready for another fetch.
    m_isLoadingPicShare = false;
    m_picShareSlow = false;
    Q_EMIT picShareChanged();
    if (failure) {
        QZToastUtils::showToast(context.data(), *failure);
        Q_EMIT picShareFinished(false);
        co_return;
    }
    if (!info) {
        QZToastUtils::showToast(context.data(), QStringLiteral("网络开小差了，刷新试试～"));
        Q_EMIT picShareFinished(false);
        co_return;
    }
    const bool opened = LongImagePageState::open(context.data(), *info) != nullptr;
    if (opened) {
        TrackManager::page(TrackPage::createPicture);
    }
    Q_EMIT picShareFinished(opened);
}
