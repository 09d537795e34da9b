/*
 * Holds the topic of the manager page and runs the actions on it. Records from the route, from a
 * load and from the reload after a CreateSubjectEvent go through setTopic, which replaces the
 * topic and the source flag together. Work that waits for the network runs in coroutines started
 * from plain invokable methods, and a topic or link answer that arrives after dispose() or
 * destruction is dropped. How a failure shows depends on who asked: a toast for start, silence for
 * an event's reload, a signal for a new link.
 */
#include "feature/subject_manager/subject_manager_vm.h"

#include "common/net/net_exception.h"
#include "common/track/track_manager.h"
#include "common/utils/log.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "feature/create_subject/add_source_tip.h"
#include "feature/create_subject/create_subject_entry.h"
#include "feature/create_subject/create_subject_event.h"
#include "feature/create_subject/create_subject_net_api.h"
#include "feature/subject_manager/subject_manager_api.h"
#include "feature/subject_manager/subject_manager_prefs.h"
#include "model/generated/json/base/json_bounds.h"

#include <qcorotask.h>

SubjectManagerVM::SubjectManagerVM(QObject *parent)
    : QObject(parent)
    , m_tip(new AddSourceTip(this))
{
    m_createSubscription = EventBusUtil::listen<CreateSubjectEvent>(this, [this](const CreateSubjectEvent &event) {
        if (m_disposed || event.topicId != m_topic.id) {
            return;
        }
        // The page already shows the topic; a failed reload keeps it and says nothing.
        [](QPointer<SubjectManagerVM> self) -> QCoro::Task<void> {
            // The lambda captures nothing and gets the pointer as a parameter, because parameters
            // are copied into the coroutine's frame. Captures would live in the lambda object,
            // which is destroyed at the end of this statement while the reload still waits.
            try {
                co_await self->loadManagerTopicInfo();
            } catch (const NetException &) {
            }
        }(this);
    });
}

SubjectManagerVM::~SubjectManagerVM() = default;

void SubjectManagerVM::setRouteTopic(const QVariant &topic)
{
    if (topic.canConvert<TopicBeanData>()) {
        setTopic(TopicManagerBean::fromTopic(topic.value<TopicBeanData>()));
    }
}

void SubjectManagerVM::setTopic(const TopicManagerBean &topic)
{
    // Both fields are set before either signal, so a slot for one already reads the new value of
    // the other.
    m_topic = topic;
    m_hasSources = topic.hasSources;
    emit topicChanged();
    emit hasSourcesChanged();
}

QString SubjectManagerVM::title() const
{
    return JsonEngine::boundedText(m_topic.title);
}

QString SubjectManagerVM::description() const
{
    return JsonEngine::boundedText(m_topic.description);
}

QString SubjectManagerVM::creatorName() const
{
    return m_topic.creator ? m_topic.creator->username.value_or(QString()) : QString();
}

QString SubjectManagerVM::checkText() const
{
    // The order matters, as the last test also covers the second one's case. State 0 with status 2
    // gives the topic review text, state 0 with status 0 the edit review text, and state 2 with
    // status 0 no text.
    if (m_topic.auditState == 2 && m_topic.status == 2) {
        return QStringLiteral("审核失败请修改");
    }
    if (m_topic.auditState == 0 && m_topic.status == 2) {
        return QStringLiteral("主题审核中");
    }
    if (m_topic.auditState == 0) {
        return QStringLiteral("修改审核中");
    }
    return QString();
}

QVariant SubjectManagerVM::hasSources() const
{
    return m_hasSources ? QVariant(*m_hasSources) : QVariant();
}

QCoro::Task<void> SubjectManagerVM::loadManagerTopicInfo()
{
    QPointer<SubjectManagerVM> self(this);
    const qint64 id = m_topic.id;
    TopicManagerBean loaded = co_await loadSubjectManagerInfo(id);
    if (self && !self->m_disposed) {
        self->setTopic(loaded);
    }
}

void SubjectManagerVM::start(QObject *context)
{
    startTask(QPointer<QObject>(context));
}

QCoro::Task<void> SubjectManagerVM::startTask(QPointer<QObject> context)
{
    QPointer<SubjectManagerVM> self(this);
    try {
        co_await loadManagerTopicInfo();
    } catch (const NetException &e) {
        // The context is tracked separately because it can be destroyed during the load while this
        // object lives on.
        if (self && !self->m_disposed && context) {
            QZToastUtils::showToast(context, e.toString());
        }
    }
}

bool SubjectManagerVM::sourceManagerBackWillShow()
{
    if (m_tip->sourceAdded) {
        // Stored before the signal, so a slot that reads the preference again finds the new value.
        if (SpUtils::isOpen()) {
            SpUtils::setBool(QString::fromLatin1(SubjectManagerPrefs::firstBanner), true);
        }
        emit hasSourcesChanged();
        m_tip->sourceAdded = false;
    }
    // Read, then cleared: after one successful sync the first call answers true and the next
    // false, unless the flag was set again.
    const bool synced = m_tip->syncSuccess;
    m_tip->syncSuccess = false;
    emit m_tip->changed();
    return synced;
}

QVariant SubjectManagerVM::previewTopic() const
{
    TrackManager::ClickArgs click;
    click.page = TrackPage::topicManagement;
    click.topicId = QString::number(m_topic.id);
    TrackManager::click(TrackClick::topicPreview, click);
    return QVariant::fromValue(m_topic.toDetailTopicData());
}

void SubjectManagerVM::trackSyncAccount() const
{
    TrackManager::ClickArgs click;
    click.page = TrackPage::topicManagement;
    click.topicId = QString::number(m_topic.id);
    TrackManager::click(TrackClick::syncAccount, click);
}

void SubjectManagerVM::trackAddLink() const
{
    TrackManager::ClickArgs click;
    click.page = TrackPage::topicManagement;
    click.topicId = QString::number(m_topic.id);
    TrackManager::click(TrackClick::addLink, click);
}

void SubjectManagerVM::edit(QObject *context)
{
    editTask(QPointer<QObject>(context));
}

QCoro::Task<void> SubjectManagerVM::editTask(QPointer<QObject> context)
{
    // The flag stays set until subjectModify ends, so further taps neither open a second form nor
    // record another click.
    if (m_editBusy) {
        co_return;
    }
    QPointer<SubjectManagerVM> self(this);
    m_editBusy = true;
    TrackManager::ClickArgs click;
    click.page = TrackPage::topicManagement;
    click.topicId = QString::number(m_topic.id);
    TrackManager::click(TrackClick::basicInformation, click);
    co_await subjectModify(context, m_topic.id);
    if (self) {
        self->m_editBusy = false;
    }
}

void SubjectManagerVM::addLink(const QString &url)
{
    addLinkTask(url);
}

// The url is taken by value because the reference passed to addLink may no longer be valid when
// the request answers and the signal needs the text.
QCoro::Task<void> SubjectManagerVM::addLinkTask(QString url)
{
    QPointer<SubjectManagerVM> self(this);
    const qint64 id = m_topic.id;
    std::optional<CreateAntTask> task;
    QString failure;
    try {
        task = co_await SubjectManagerNet::createAntUrlTask(id, url);
    } catch (const NetException &e) {
        failure = e.toString();
    }
    if (!self || self->m_disposed) {
        co_return;
    }
    if (task) {
        // A task that comes without an id is still reported as created, with an empty id text.
        emit self->linkTaskCreated(url, task->taskId ? QString::number(*task->taskId) : QString());
    } else {
        emit self->linkTaskFailed(failure);
    }
}

void SubjectManagerVM::dispose()
{
    // The flag silences requests still under way; cancelling the subscription keeps later topic
    // events from starting a reload.
    m_disposed = true;
    m_createSubscription.cancel();
}
