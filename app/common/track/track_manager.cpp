/*
 * Turns page, view, click, launch and quit events into protobuf records and uploads them, with a
 * file as fallback for what fails. An event method builds its own meta, takes the common part from
 * _getLog and hands the record to _sendLog, which starts a coroutine and returns. That coroutine
 * uploads the single record, then either starts a resend of stored records or stores this one. All
 * state sits in the one instance behind static methods and has no lock, so calls must come on one
 * thread. Once stop() has run, the coroutines check m_stopped and neither send nor store.
 */
#include "common/track/track_manager.h"

#include "common/config/app_version.h"
#include "common/device/device_utils.h"
#include "common/net/base_response.h"
#include "common/net/http_client.h"
#include "common/net/net_api.h"
#include "common/network_state/network_utils.h"
#include "common/platform/host_platform.h"
#include "common/session/user_model.h"
#include "common/track/track_codec.h"
#include "common/track/track_log_category.h"
#include "common/track/track_net_api.h"
#include "common/track/track_params.h"
#include "common/track/unsent_log_file.h"
#include "common/utils/app_quit.h"
#include "common/utils/time_util.h"

Q_LOGGING_CATEGORY(lcTrack, "lumo.track")

using namespace com::zorvan::lumoproto::rawlog;

// Counts an operation of the service for as long as it runs.
class PendingOperation
{
public:
    // A coroutine holds one as a local, so the count spans its suspensions and drops on every way
    // out, exceptions included. Follow-up work is started while the caller's own object is still
    // alive, which keeps the count above zero between the two and settled() from firing early.
    PendingOperation() { ++TrackManager::getInstance().m_pending; }
    ~PendingOperation()
    {
        TrackManager &m = TrackManager::getInstance();
        if (--m.m_pending == 0) {
            Q_EMIT m.settled();
        }
    }
    PendingOperation(const PendingOperation &) = delete;
    PendingOperation &operator=(const PendingOperation &) = delete;
};

namespace {

constexpr auto kVersion = AppVersion::name;

// An absent value leaves the protobuf field unset instead of writing an empty string; a present
// but empty string is still written.
template <typename Setter> void setIf(const std::optional<QString> &value, Setter set)
{
    if (value) {
        set(value->toStdString());
    }
}

// Same rule for bool and int: false and 0 are written when present, and only a missing value
// leaves the field unset.
template <typename T, typename Setter> void setIfValue(const std::optional<T> &value, Setter set)
{
    if (value) {
        set(*value);
    }
}

// Runs an event operation's synchronous part; an error is logged and nothing is sent.
template <typename Fn> void guarded(const char *what, Fn fn)
{
    // This covers only what fn does before it returns. Work continuing in the coroutine that
    // _sendLog starts lies outside these handlers. TrackCodecError needs its own handler because
    // it does not derive from std::exception.
    try {
        fn();
    } catch (const TrackCodecError &e) {
        qCCritical(lcTrack) << what << "failed:" << e.message;
    } catch (const std::exception &e) {
        qCCritical(lcTrack) << what << "failed:" << e.what();
    } catch (...) {
        qCCritical(lcTrack) << what << "failed";
    }
}

} // namespace

TrackManager &TrackManager::getInstance()
{
    // The initialiser runs once, on the first call, and also registers the quit handler. The
    // object is never deleted, so stop() does the shutdown work that a destructor would otherwise
    // do.
    static TrackManager *instance = [] {
        auto *manager = new TrackManager;
        // An upload still out when the event loop ends would wait for good; it ends here instead.
        AppQuit::whenQuitting([manager] { manager->stop(); });
        return manager;
    }();
    return *instance;
}

void TrackManager::stop()
{
    // The flag is raised before anything else, so a coroutine that resumes during the shutdown
    // sees it and does not store its record a second time. A repeated call returns here.
    if (std::exchange(m_stopped, true)) {
        return;
    }
    // An upload cut off here may or may not have reached the back end: sending it again at the
    // next start at worst counts it twice, where dropping it loses the quit record of every run
    // whose back end is slow to answer.
    QStringList unanswered;
    // The map runs in ascending attempt order and prepend reverses it, so attempts 4, 5, 6 are
    // stored as 6, 5, 4. Emptying the map here is harmless to a task that resumes later, since
    // erasing a missing key does nothing.
    for (const auto &[attempt, json] : std::exchange(m_inFlight, {})) {
        unanswered.prepend(json);
    }
    if (!unanswered.isEmpty()) {
        UnsentLogFile::store(unanswered);
    }
    // Comes after the unanswered records have been stored. The pointer is null from here on, which
    // is why _uploadLogs tests m_stopped before using it.
    delete std::exchange(m_uploads, nullptr);
    // Records already on their way to the file get there while the application is still whole.
    UnsentLogFile::finishQueuedWork();
}

void TrackManager::restartForTest()
{
    // Does nothing unless the service was stopped; the upload owner has to be created again
    // because stop() deleted it.
    if (std::exchange(m_stopped, false)) {
        m_uploads = new QObject(this);
    }
}

Log TrackManager::_getLog(TrackEvent event)
{
    // Throws TrackCodecError when the event or system number is not in the schema, so callers run
    // it inside a try. createTime is fixed here, at the event; submitTime is added only when the
    // record is sent.
    PublicMeta meta;
    if (const auto user = UserModel::get().getUserData(); user && user->uid) {
        meta.set_userid(QString::number(*user->uid).toStdString());
    }
    setIf(TrackParams::deviceId(), [&](std::string v) { meta.set_deviceid(v); });
    meta.set_sessionid(TrackParams::sessionId().toStdString());
    setIf(TrackParams::channelId(), [&](std::string v) { meta.set_channelid(v); });
    setIf(TrackParams::ip(), [&](std::string v) { meta.set_ip(v); });
    setIf(TrackParams::aid(), [&](std::string v) { meta.set_aid(v); });
    setIf(DeviceUtils::subChannelId, [&](std::string v) { meta.set_subchannelid(v); });
    meta.set_version(kVersion);
    meta.set_event(toSchema<Event>(event));
    meta.set_createtime(TimeUtil::currentTimeStamp());
    meta.set_os(toSchema<Os>(TrackParams::os()));
    // Any system other than macOS and Windows is reported as PF_APP.
    meta.set_platform(HostPlatform::isMacOS() || HostPlatform::isWindows() ? PF_PC : PF_APP);
    Log log;
    *log.mutable_publicmeta() = std::move(meta);
    return log;
}

QCoro::Task<BasicMeta> TrackManager::_getBaseMeta()
{
    BasicMeta meta;
    setIf(TrackParams::osVer(), [&](std::string v) { meta.set_osver(v); });
    setIf(TrackParams::model(), [&](std::string v) { meta.set_model(v); });
    setIf(TrackParams::brand(), [&](std::string v) { meta.set_brand(v); });
    setIf(TrackParams::resolution(), [&](std::string v) { meta.set_resolution(v); });
    meta.set_screenwidth(TrackParams::screenWidth().toStdString());
    meta.set_screenheight(TrackParams::screenHeight().toStdString());
    setIfValue(TrackParams::isBluetooth(), [&](bool v) { meta.set_isbluetooth(v); });
    setIf(TrackParams::bluetoothVersion(), [&](std::string v) { meta.set_bluetoothversion(v); });
    setIfValue(TrackParams::isVpn(), [&](bool v) { meta.set_isvpn(v); });
    setIfValue(TrackParams::isVirtual(), [&](bool v) { meta.set_isvirtual(v); });
    setIfValue(TrackParams::isUsbDebug(), [&](bool v) { meta.set_isusbdebug(v); });
    setIfValue(TrackParams::isRoot(), [&](bool v) { meta.set_isroot(v); });
    setIfValue(TrackParams::isSim(), [&](bool v) { meta.set_issim(v); });
    setIfValue(TrackParams::currentSdStorage(), [&](int v) { meta.set_currentsdstorage(v); });
    setIfValue(TrackParams::maxSdStorage(), [&](int v) { meta.set_maxsdstorage(v); });
    setIfValue(TrackParams::chargeNum(), [&](int v) { meta.set_chargenum(v); });
    // The only suspension point here: the values above are read before the wait, those below after
    // it. An exception from this call or from toSchema leaves the coroutine, and launch() then
    // drops the whole record.
    const int netType = co_await TrackParams::netType();
    meta.set_nettype(toSchema<NetType>(netType));
    setIf(TrackParams::name(), [&](std::string v) { meta.set_name(v); });
    setIfValue(TrackParams::powerConsumption(), [&](int v) { meta.set_powerconsumption(v); });
    setIf(TrackParams::gyroscope(), [&](std::string v) { meta.set_gyroscope(v); });
    // Looked up with valueOf rather than toSchema, so an unknown carrier number costs only this
    // field and not the launch record.
    if (const auto carrier = TrackParams::carrier()) {
        if (const auto value = valueOf<Carrier>(*carrier)) {
            meta.set_carrier(*value);
        } else {
            qCCritical(lcTrack) << "carrier" << *carrier << "is no carrier value";
        }
    }
    setIfValue(TrackParams::isCharge(), [&](bool v) { meta.set_ischarge(v); });
    co_return meta;
}

void TrackManager::page(TrackPage page, PageArgs args)
{
    guarded("page", [&] {
        PageViewMeta meta;
        // Throws for a page number the schema lacks, before a record exists; guarded() logs it and
        // nothing is sent.
        meta.set_pageenum(toSchema<PageEnum>(page));
        setIf(args.content, [&](std::string v) { meta.set_content(v); });
        setIf(args.feedId, [&](std::string v) { meta.set_feedid(v); });
        setIf(args.topicId, [&](std::string v) { meta.set_topicid(v); });
        Log log = _getLog(TrackEvent::pageView);
        *log.mutable_pageviewmeta() = std::move(meta);
        _sendLog(std::move(log));
    });
}

void TrackManager::view(TrackView view, QString content, ViewArgs args)
{
    guarded("view", [&] {
        ElementViewMeta meta;
        meta.set_viewelement(toSchema<ViewElement>(view));
        meta.set_content(content.toStdString());
        setIf(args.columnId, [&](std::string v) { meta.set_columnid(v); });
        setIf(args.referId, [&](std::string v) { meta.set_referid(v); });
        setIf(args.type, [&](std::string v) { meta.set_type(v); });
        Log log = _getLog(TrackEvent::elementView);
        *log.mutable_elementviewmeta() = std::move(meta);
        _sendLog(std::move(log));
    });
}

void TrackManager::click(TrackClick click, ClickArgs a)
{
    guarded("click", [&] {
        ClickMeta meta;
        setIf(a.activityId, [&](std::string v) { meta.set_activityid(v); });
        setIf(a.clickPlace, [&](std::string v) { meta.set_clickplace(v); });
        setIf(a.clickType, [&](std::string v) { meta.set_clicktype(v); });
        setIf(a.columnId, [&](std::string v) { meta.set_columnid(v); });
        setIf(a.commentId, [&](std::string v) { meta.set_commentid(v); });
        setIf(a.content, [&](std::string v) { meta.set_content(v); });
        setIf(a.feedId, [&](std::string v) { meta.set_feedid(v); });
        setIf(a.optionId, [&](std::string v) { meta.set_opinionid(v); });
        setIf(a.pushStyle, [&](std::string v) { meta.set_pushstyle(v); });
        setIf(a.referId, [&](std::string v) { meta.set_referid(v); });
        setIf(a.topicId, [&](std::string v) { meta.set_topicid(v); });
        setIf(a.voteId, [&](std::string v) { meta.set_voteid(v); });
        meta.set_clickposition(toSchema<ClickPosition>(click));
        if (a.page) {
            meta.set_eventpage(toSchema<PageEnum>(*a.page));
        }
        if (a.status) {
            meta.set_status(toSchema<Status>(*a.status));
        }
        if (a.shareType) {
            meta.set_sharetype(toSchema<ShareType>(*a.shareType));
        }
        if (a.shareChannel) {
            meta.set_sharechannel(toSchema<ShareChannel>(*a.shareChannel));
        }
        // Writes the same schema field as a.status above. If both are given, this later one wins:
        // status success (1) with loginStatue failed (2) sends 2.
        if (a.loginStatue) {
            meta.set_status(toSchema<Status>(*a.loginStatue));
        }
        Log log = _getLog(TrackEvent::click);
        *log.mutable_clickmeta() = std::move(meta);
        _sendLog(std::move(log));
    });
}

QCoro::Task<void> TrackManager::launch(TrackLaunch launchType)
{
    // Keeps the service counted as busy while the device facts are awaited, before any upload has
    // started.
    PendingOperation pending;
    try {
        AppLaunchMeta meta;
        meta.set_launchtype(toSchema<LaunchType>(launchType));
        // createTime is taken before the device facts are gathered.
        Log log = _getLog(TrackEvent::appLaunch);
        *log.mutable_applaunchmeta() = std::move(meta);
        BasicMeta basic = co_await _getBaseMeta();
        *log.mutable_basicmeta() = std::move(basic);
        _sendLog(std::move(log));
    } catch (const TrackCodecError &e) {
        qCCritical(lcTrack) << "launch failed:" << e.message;
    } catch (const ConnectivityError &e) {
        qCCritical(lcTrack) << "launch failed: network state:" << e.message;
    } catch (...) {
        qCCritical(lcTrack) << "launch failed";
    }
}

// Must run before stop(), because a record handed over afterwards is discarded. The send coroutine
// runs synchronously up to its first wait, so the record is already in m_inFlight when this
// returns and stop() can store it.
void TrackManager::appQuit()
{
    guarded("appQuit", [] {
        AppQuitMeta meta;
        meta.set_quittype(Q_SWITCH);
        Log log = _getLog(TrackEvent::appQuit);
        *log.mutable_appquitmeta() = std::move(meta);
        _sendLog(std::move(log));
    });
}

namespace {

// One line per event, by the schema's names, so that a run can be checked against what the screens
// should report without decoding the uploads.
QString summary(const Log &log)
{
    const auto name = [](const std::string &text, int number) {
        return QStringLiteral("%1 (%2)").arg(QString::fromStdString(text)).arg(number);
    };
    // The meta that is present decides the form. Launch, quit and element view records have
    // neither a page view nor a click meta and fall through to the event name. A view of
    // TrackPage::subscribe reads "page view", the schema name, then "(2)".
    if (log.has_pageviewmeta()) {
        const PageEnum page = log.pageviewmeta().pageenum();
        return QStringLiteral("page view ") + name(PageEnum_Name(page), page);
    }
    if (log.has_clickmeta()) {
        const ClickMeta &click = log.clickmeta();
        QString out = QStringLiteral("click ") + name(ClickPosition_Name(click.clickposition()), click.clickposition());
        if (click.has_eventpage()) {
            out += QStringLiteral(" on ") + name(PageEnum_Name(click.eventpage()), click.eventpage());
        }
        return out;
    }
    return name(Event_Name(log.publicmeta().event()), log.publicmeta().event());
}

} // namespace

void TrackManager::_sendLog(Log log)
{
    qCDebug(lcTrack).noquote() << summary(log);
    // Runs on by itself; the caller does not wait.
    auto task = _sendLogTask(std::move(log));
    Q_UNUSED(task);
}

QCoro::Task<void> TrackManager::_sendLogTask(Log log)
{
    PendingOperation pending;
    TrackManager &self = getInstance();
    if (self.m_stopped) {
        co_return;
    }
    // Copied before submitTime is set on log; _uploadLogs stamps the copy with the same value, so
    // the sent and the stored record agree.
    std::vector<Log> batch;
    batch.push_back(log);
    const qint64 submitTime = TimeUtil::currentTimeStamp();
    // The stored text carries the submitTime of the failed (or cut off) attempt.
    log.mutable_publicmeta()->set_submittime(submitTime);
    const QString stored = TrackCodec::writeToJson(log);
    const quint64 attempt = self.m_nextAttempt++;
    // Has to be registered before the wait below, or a stop() during the upload would not find the
    // record and it would be lost.
    self.m_inFlight.emplace(attempt, stored);
    const bool ok = co_await _uploadLogs(batch, submitTime);
    self.m_inFlight.erase(attempt);
    // stop() has already taken this record from the map and stored it, so saving it again here
    // would duplicate it.
    if (self.m_stopped) {
        co_return;
    }
    // A success shows that the back end can be reached, which makes this the moment to try the
    // stored records.
    if (ok) {
        auto resend = _sendLocalLogs();
        Q_UNUSED(resend);
    } else {
        auto save = _saveLog(stored);
        Q_UNUSED(save);
    }
}

QCoro::Task<bool> TrackManager::_uploadLogs(std::vector<Log> logs, std::optional<qint64> stamp)
{
    PendingOperation pending;
    const TrackManager &self = getInstance();
    if (self.m_stopped) {
        co_return false;
    }
    const qint64 submitTime = stamp ? *stamp : TimeUtil::currentTimeStamp();
    // The body is each record's length as a varint followed by its bytes, repeated without
    // separators. A 300-byte record is preceded by the two bytes AC 02.
    QByteArray body;
    QString debug;
    for (Log &log : logs) {
        log.mutable_publicmeta()->set_submittime(submitTime);
        const QByteArray bytes = TrackCodec::writeToBuffer(log);
        body += TrackCodec::varint(quint32(bytes.size()));
        body += bytes;
        debug += TrackCodec::toDebugString(log) + QStringLiteral("\n\n");
    }
    bool accepted = false;
    QString error;
    try {
        accepted = co_await TrackNetAPI::updateLog(body, debug, self.m_uploads);
    } catch (const HttpClientError &e) {
        error = e.toString();
    } catch (const ReplyFormatError &e) {
        error = e.message;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    // Failures after stop() are not logged, since aborting the uploads is then intended.
    if (!error.isEmpty() && !self.m_stopped) {
        qCCritical(lcTrack).noquote() << QStringLiteral("error = ") + error + QStringLiteral(" \ndebugs ====== ")
                + debug;
    }
    co_return accepted;
}

QCoro::Task<void> TrackManager::_saveLog(QString text)
{
    PendingOperation pending;
    co_await UnsentLogFile::save(text);
}

QCoro::Task<void> TrackManager::_sendLocalLogs()
{
    PendingOperation pending;
    TrackManager &self = getInstance();
    // One batch at a time: a second send while one is out would send the same records twice.
    if (self.m_batchRunning) {
        // Requests made during a run collapse into one flag: three successful uploads meanwhile
        // cause one more round, not three.
        self.m_batchAgain = true;
        co_return;
    }
    self.m_batchRunning = true;
    do {
        // Cleared before the waits of this round, so that a request arriving during them survives
        // until the loop condition.
        self.m_batchAgain = false;
        const UnsentLogFile::Batch batch = co_await UnsentLogFile::takeBatch(kMaxBatch);
        if (batch.logs.isEmpty() || self.m_stopped) {
            break;
        }
        std::vector<Log> logs;
        logs.reserve(batch.logs.size());
        for (const QString &text : batch.logs) {
            // An unreadable entry would otherwise block every later batch; it is dropped.
            try {
                logs.push_back(TrackCodec::logFromJson(text));
            } catch (const TrackCodecError &e) {
                qCCritical(lcTrack) << "dropping an unreadable stored record:" << e.message;
            }
        }
        if (!logs.empty()) {
            // Left empty so that _uploadLogs takes the current time, replacing the submitTime
            // stored with the failed attempt.
            const std::optional<qint64> stamp;
            const bool ok = co_await _uploadLogs(logs, stamp);
            // Leaving before commit() keeps the batch from being marked as done; a later
            // successful upload starts a new try.
            if (!ok) {
                break;
            }
        }
        // Also reached when no entry of the batch could be read, so that unreadable entries are
        // cleared without an upload.
        co_await UnsentLogFile::commit(batch.total);
    } while (self.m_batchAgain);
    self.m_batchRunning = false;
}
