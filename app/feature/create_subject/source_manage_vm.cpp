/*
 * Keeps a topic's source list in step with the back end and hands it to QML as cards. A refresh or
 * a submitted link puts ids still being checked into pendingSourceIds, and a chain of polls asks
 * about them until none is left, writing the answers into values. start() must come before the
 * requests, because they use the topic id it stores. The coroutines hold a QPointer to the view
 * model and test it after an await before they touch members, since the object may be destroyed
 * meanwhile.
 */
#include "feature/create_subject/source_manage_vm.h"

#include "common/base/new_base_repository.h"
#include "common/net/base_request_params.h"
#include "common/net/net_exception.h"
#include "common/net/net_manager.h"
#include "common/utils/log.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "feature/create_subject/add_content_link_state.h"
#include "feature/create_subject/add_source_tip.h"
#include "feature/create_subject/create_subject_hooks.h"
#include "feature/create_subject/create_subject_net_api.h"
#include "feature/create_subject/create_subject_util.h"

#include <QPointer>
#include <algorithm>

using nlohmann::ordered_json;

namespace {

constexpr auto kNetworkError = "网络异常";

// Falls back to the network text when the back end refused without a message, so the user does not
// get an empty toast or error line.
QString failureText(const EnvelopeHead &head)
{
    const QString message = head.commonMapMsg();
    return message.isEmpty() ? QString::fromUtf8(kNetworkError) : message;
}

} // namespace

SourceManageVM::SourceManageVM(QObject *parent)
    : QZSetStateBaseVM(parent)
{
    createController();
    // Single shot, because scheduleNextPoll arms the timer again only after a reply has been
    // handled; a repeating timer could start a second poll while a slow one is still running.
    m_pollTimer.setSingleShot(true);
    connect(&m_pollTimer, &QTimer::timeout, this, [this] { pollSources(); });
}

SourceManageVM::~SourceManageVM() = default;

void SourceManageVM::start(qint64 topicId, QObject *tip)
{
    m_topicId = topicId;
    m_tip = tip;
}

void SourceManageVM::startDeleteFromCard(const QString &sourceId)
{
    // The flag tells a real 0 from a failed conversion, which also yields 0: "12a" stops here
    // instead of asking to delete source 0.
    bool ok = false;
    const qint64 id = sourceId.toLongLong(&ok);
    if (ok) {
        deleteFromCard(id);
    }
}

AddSourceTip *SourceManageVM::addSourceTip() const
{
    // Null once the page's object is destroyed or when it is of another type, so callers test the
    // result.
    return qobject_cast<AddSourceTip *>(m_tip.data());
}

int SourceManageVM::tileCount() const
{
    if (m_isFirstLoad || showNoNetwork()) {
        return 0;
    }
    // The extra tile is the add tile: 3 sources give 4 tiles, while 5 sources give 5.
    return count() >= kMaxSources ? count() : count() + 1;
}

QString SourceManageVM::cardContent(const SourceData &source)
{
    // A missing status becomes -1 and so lands in the default branch.
    switch (source.status.value_or(-1)) {
    case 0:
        return QStringLiteral("链接检测中...");
    case 1:
        return source.name.value_or(QString());
    case 2:
    case 3: {
        const QString message = source.errMsg.value_or(QString());
        return message.isEmpty() ? QStringLiteral("内容来源异常，已停止追踪") : message;
    }
    default:
        // An unknown state says nothing rather than guessing.
        return source.name.value_or(QString());
    }
}

bool SourceManageVM::cardIsError(const SourceData &source)
{
    const qint64 status = source.status.value_or(-1);
    return status == 2 || status == 3;
}

SourceManageCardView SourceManageVM::sourceAt(int index) const
{
    SourceManageCardView card;
    // An index outside the list gets the default card, with status -1 and empty texts, rather than
    // reading past the end of values.
    if (index < 0 || index >= count()) {
        return card;
    }
    const SourceData &source = values[size_t(index)];
    card.sourceId = QString::number(source.sourceXId.value_or(0));
    card.status = int(source.status.value_or(-1));
    card.icon = source.icon.value_or(QString());
    card.name = source.name.value_or(QString());
    card.platformName = source.platformName.value_or(QString());
    card.content = cardContent(source);
    card.isError = cardIsError(source);
    // Compares the optional itself, so a missing status is not taken for a running check.
    card.checking = source.status == 0;
    return card;
}

namespace {
class GetSourcesRepository : public NewBaseRepository<SourcesData>
{
public:
    using NewBaseRepository::NewBaseRepository;
    QCoro::Task<BaseResponse<SourcesData>> getNetData(ordered_json params) override
    {
        const ordered_json query = BaseRequestParams().makeSignMap(&params);
        co_return co_await NetManager::getCreateSubjectClient().getSourceList(query);
    }
};
} // namespace

QCoro::Task<void> SourceManageVM::refresh()
{
    // A second call during a load returns at once and does not wait for the first one's result.
    if (m_isLoading) {
        co_return;
    }
    m_loadFailed = false;
    m_isLoading = true;
    QPointer<SourceManageVM> self(this);
    auto *repository = new GetSourcesRepository(this);
    ordered_json params = ordered_json::object();
    params["topic_id"] = m_topicId;
    bool succeeded = false;
    std::optional<SourcesData> received;
    // The callback writes to locals of this coroutine by reference; they stay valid because
    // process is awaited before they are read.
    co_await repository->process(
        params, [&](bool success, std::optional<SourcesData> data, std::optional<NetException>) {
            succeeded = success;
            received = std::move(data);
        });
    if (!self) {
        co_return;
    }
    repository->deleteLater();
    m_isLoading = false;
    if (succeeded && received && received->sources && !received->sources->empty()) {
        // Only the first load decides this flag. pollSources reads it later, so that a topic that
        // already had sources when opened does not raise the success flag.
        if (m_isFirstLoad) {
            m_hadSourcesOnOpen = true;
        }
        values = std::move(*received->sources);
        for (const SourceData &source : values) {
            if (source.status == 0) {
                pendingSourceIds.append(source.sourceXId.value_or(0));
            }
        }
        // A chain that is already running picks up the new ids at its next poll; starting another
        // would double the requests.
        if (!m_isPolling) {
            pollSources();
        }
    } else if (!succeeded) {
        // The old cards stay in values after a failure, and showNoNetwork turns true only if there
        // are none.
        m_loadFailed = true;
    }
    m_isFirstLoad = false;
    if (controller()) {
        controller()->qzFinishRefresh(true);
    }
    rebuild();
}

// Runs one round of the poll chain. m_isPolling stays true from the first request through the
// timer waits, and refresh and insertPendingSourceId read it to avoid starting a second chain. The
// chain ends when a round begins or finishes with no pending ids.
QCoro::Task<void> SourceManageVM::pollSources()
{
    if (pendingSourceIds.isEmpty()) {
        m_isPolling = false;
        co_return;
    }
    m_isPolling = true;
    QPointer<SourceManageVM> self(this);
    std::optional<BaseResponse<PollSourcesData>> reply;
    try {
        const ordered_json own = CreateSubjectNetApi::pollSourcesQuery(pendingSourceIds);
        reply = co_await NetManager::getCreateSubjectClient().pollSources(BaseRequestParams().makeSignMap(&own));
    } catch (...) {
        // A failed request is only logged: the pending ids are left alone, so the next round asks
        // for them again.
        qCWarning(lcNet).noquote() << "content sources poll failed:" << describeFailure(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    if (reply && reply->isSuccess() && reply->data && reply->data->sources && !reply->data->sources->empty()) {
        for (const SourceData &received : *reply->data->sources) {
            for (SourceData &listed : values) {
                if (listed.sourceXId != received.sourceXId) {
                    continue;
                }
                listed.status = received.status;
                listed.icon = received.icon;
                listed.name = received.name;
            }
            // Any state other than 0 ends the tracking of this id. A missing status does so too,
            // because an empty optional differs from 0.
            if (received.status != 0) {
                pendingSourceIds.removeOne(received.sourceXId.value_or(0));
            }
        }
        // False only when every listed source has status 2 or the list is empty, which is why both
        // branches below also test for an empty list.
        const bool anyFine
            = std::any_of(values.begin(), values.end(), [](const SourceData &s) { return s.status != 2; });
        if (!m_hadSourcesOnOpen && !values.empty() && anyFine) {
            setShowSuccessToast(true);
        } else if (!values.empty() && !anyFine) {
            setShowSuccessToast(false);
        }
        rebuild();
    }
    scheduleNextPoll();
}

void SourceManageVM::scheduleNextPoll()
{
    // The disposed test matters when a reply arrives after dispose() stopped the timer; without it
    // the polling would start again. The wait counts from the reply: with the default 5000 ms and
    // a request taking 2 s, requests begin about 7 s apart.
    if (!pendingSourceIds.isEmpty() && !isDisposed()) {
        m_pollTimer.start(m_pollInterval);
    } else {
        m_isPolling = false;
    }
}

void SourceManageVM::setShowSuccessToast(bool value)
{
    if (AddSourceTip *tip = addSourceTip()) {
        // The field is written directly, so the signal has to be emitted by hand for listeners to
        // notice.
        tip->syncSuccess = value;
        emit tip->changed();
    }
}

void SourceManageVM::insertPendingSourceId(qint64 sourceId)
{
    if (AddSourceTip *tip = addSourceTip()) {
        tip->sourceAdded = true;
        emit tip->changed();
    }
    pendingSourceIds.append(sourceId);
    if (!m_isPolling) {
        pollSources();
    }
}

QCoro::Task<BaseResponse<SourceData>> SourceManageVM::createSource(QString platformMapping, QString link)
{
    const ordered_json body = CreateSubjectNetApi::createSourceBody(m_topicId, platformMapping, link);
    try {
        const ordered_json query = BaseRequestParams().makeSignMap(nullptr, HttpRequestType::post, &body);
        // Awaiting inside the try block lets the handler catch failures of the request itself and
        // turn them into a NetException, the one type submitLink catches. The body given to
        // makeSignMap must be the one that is sent.
        co_return co_await NetManager::getCreateSubjectClient().createSource(query, body);
    } catch (...) {
        throw NetException::fromError(describeFailure(std::current_exception()));
    }
}

QCoro::Task<BaseResponse<ordered_json>> SourceManageVM::deleteSource(qint64 sourceId)
{
    const ordered_json body = CreateSubjectNetApi::deleteSourceBody(m_topicId, sourceId);
    try {
        const ordered_json query = BaseRequestParams().makeSignMap(nullptr, HttpRequestType::post, &body);
        // As in createSource, the await stays inside the try block so that deleteFromCard has only
        // NetException to catch.
        co_return co_await NetManager::getCreateSubjectClient().deleteSource(query, body);
    } catch (...) {
        throw NetException::fromError(describeFailure(std::current_exception()));
    }
}

QCoro::Task<std::optional<QString>> SourceManageVM::submitLink(int platformIndex, QString link)
{
    const auto &list = CreateSubjectUtil::get().platformList;
    if (!list || platformIndex < 0 || platformIndex >= int(list->size())) {
        co_return QString::fromUtf8(kNetworkError);
    }
    // Copied rather than referenced, because the shared platform list may change while the request
    // is under way and the name is needed afterwards.
    const AddContentSource platform = (*list)[size_t(platformIndex)];
    QPointer<SourceManageVM> self(this);
    std::optional<BaseResponse<SourceData>> reply;
    QString failure;
    try {
        reply = co_await createSource(platform.uniqueId.raw().value_or(QString()), link);
    } catch (const NetException &e) {
        failure = e.toString();
    }
    if (!reply) {
        co_return failure;
    }
    // Refusals are reported before the check on self, since they need no member and the link sheet
    // may still be waiting for an answer.
    if (!reply->isSuccess()) {
        co_return failureText(*reply);
    }
    if (!self) {
        co_return std::nullopt;
    }
    if (!reply->data) {
        // A success without the new source cannot be followed; say so rather than list nothing.
        co_return QString::fromUtf8(kNetworkError);
    }
    const std::optional<qint64> newId = reply->data->sourceXId;
    // The back end may answer with a source that is already listed: with ids 7 and 9 in values, a
    // reply of 9 adds no card and starts no poll.
    const bool duplicate = std::any_of(
        values.begin(), values.end(), [&](const SourceData &listed) { return listed.sourceXId == newId; });
    if (duplicate) {
        co_return QStringLiteral("已添加过相同的链接,请重新添加~");
    }
    insertPendingSourceId(newId.value_or(0));
    // A provisional card: status 0 shows the checking text until a poll brings the name, icon and
    // final state.
    SourceData added;
    added.status = 0;
    added.sourceXId = newId;
    added.platformName = platform.name.raw().value_or(QString());
    values.push_back(std::move(added));
    rebuild();
    co_return std::nullopt;
}

void SourceManageVM::submitLinkFor(QObject *linkState, int platformIndex, const QString &link)
{
    // The lambda captures nothing and takes everything as by-value parameters. Parameters are
    // copied into the coroutine frame, whereas captures would die with the temporary lambda at the
    // first suspension.
    [](QPointer<SourceManageVM> self, QPointer<QObject> state, int index, QString text) -> QCoro::Task<void> {
        const std::optional<QString> error = co_await self->submitLink(index, text);
        if (auto *sheet = qobject_cast<AddContentLinkDialogState *>(state.data())) {
            sheet->finish(error.value_or(QString()));
        }
        // submitLink also returns no error when the view model is gone, so self is tested before
        // emitting.
        if (self && !error) {
            emit self->sourceCreated();
        }
    }(this, linkState, platformIndex, link);
}

QCoro::Task<void> SourceManageVM::deleteFromCard(qint64 sourceId)
{
    if (m_deleting.contains(sourceId)) {
        co_return;
    }
    // Marked before the first await, so a second tap finds the id. It is unmarked after a failure
    // too, which lets the user try again.
    m_deleting.insert(sourceId);
    TrackManager::ClickArgs args;
    args.page = TrackPage::creTopicSourceTable;
    args.topicId = QString::number(m_topicId);
    CreateSubjectHooks::trackClick(TrackClick::delete_, std::move(args));
    QPointer<SourceManageVM> self(this);
    std::optional<BaseResponse<ordered_json>> reply;
    QString failure;
    try {
        reply = co_await deleteSource(sourceId);
    } catch (const NetException &e) {
        failure = e.toString();
    }
    if (!self) {
        co_return;
    }
    m_deleting.remove(sourceId);
    if (!reply) {
        showToast(failure);
    } else if (!reply->isSuccess()) {
        showToast(failureText(*reply));
    } else {
        // Stops later polls from asking about a deleted source. If it was the last pending id
        // during a timer wait, the timer still fires once and pollSources then clears m_isPolling.
        pendingSourceIds.removeAll(sourceId);
        onDeleted(sourceId);
    }
}

void SourceManageVM::onDeleted(qint64 sourceId)
{
    values.erase(std::remove_if(values.begin(), values.end(),
                     [sourceId](const SourceData &s) { return s.sourceXId.value_or(0) == sourceId; }),
        values.end());
    // With no source left there is no success to announce, so the flag on the page's object is
    // taken back.
    if (values.empty()) {
        setShowSuccessToast(false);
    }
    rebuild();
}

QCoro::Task<void> SourceManageVM::addSource()
{
    QPointer<SourceManageVM> self(this);
    if (!CreateSubjectUtil::get().platformList) {
        try {
            co_await CreateSubjectUtil::get().requestPlatformList();
        } catch (const NetException &e) {
            if (self) {
                showToast(e.toString());
            }
        }
        // The request can end without a list, and the view model can vanish during it; in both
        // cases the sheet stays closed.
        if (!self || !CreateSubjectUtil::get().platformList) {
            co_return;
        }
    }
    TrackManager::ClickArgs args;
    args.page = TrackPage::creTopicSourceTable;
    CreateSubjectHooks::trackClick(TrackClick::addPlatformContent, std::move(args));
    emit openPlatformSheet();
}

QVariantList SourceManageVM::platforms() const
{
    QVariantList out;
    const auto &list = CreateSubjectUtil::get().platformList;
    if (!list) {
        return out;
    }
    // Rows keep the order of platformList, because submitLink and trackSelectPlatform take the
    // row's position as their platformIndex.
    for (const AddContentSource &platform : *list) {
        const std::vector<AddContentSourceParam> params
            = platform.params.raw().value_or(std::vector<AddContentSourceParam> {});
        QVariantMap row;
        row.insert(QStringLiteral("name"), platform.name.raw().value_or(QString()));
        row.insert(QStringLiteral("icon"), platform.iconUrl.raw().value_or(QString()));
        row.insert(QStringLiteral("mapping"), platform.uniqueId.raw().value_or(QString()));
        row.insert(QStringLiteral("hasParams"), !params.empty());
        // Only the first parameter describes the input: its type 1 marks a link, and its tip
        // becomes the hint.
        row.insert(QStringLiteral("isUrl"), !params.empty() && params.front().type.raw().value_or(0) == 1);
        row.insert(QStringLiteral("tips"), params.empty() ? QString() : params.front().tip.raw().value_or(QString()));
        out.append(row);
    }
    return out;
}

void SourceManageVM::trackSelectPlatform(int platformIndex) const
{
    const QVariantList list = platforms();
    if (platformIndex < 0 || platformIndex >= list.size()) {
        return;
    }
    const QVariantMap row = list[platformIndex].toMap();
    TrackManager::ClickArgs args;
    args.page = TrackPage::hlfDialogCreTopicPlatform;
    args.content = row.value(QStringLiteral("mapping")).toString() + QLatin1Char('_')
        + row.value(QStringLiteral("name")).toString();
    CreateSubjectHooks::trackClick(TrackClick::selectPlatform, std::move(args));
}

void SourceManageVM::dispose()
{
    // Ends the wait between polls; a request already under way is handled by the disposed test in
    // scheduleNextPoll.
    m_pollTimer.stop();
    QZSetStateBaseVM::dispose();
}
