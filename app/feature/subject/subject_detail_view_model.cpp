/*
 * Loads a topic's detail record and derives the header's texts from it. refreshAll() starts a
 * cycle, loadDetailAndListData() stores the record or the failure text, and the list that follows
 * firstLoadData closes the cycle with setIsLoading(false). isLoading therefore stays true beyond
 * the detail request, and a reload asked for in that time waits in m_reloadPending. Title, icon,
 * kind and creator fall back to the brief record, while the counts need the detail and read 0
 * without it.
 */
#include "feature/subject/subject_detail_view_model.h"

#include "common/net/net_exception.h"
#include "common/session/login_changes.h"
#include "common/utils/string_util.h"
#include "feature/subject/subject_api.h"

#include <QPointer>

SubjectDetailViewModel::SubjectDetailViewModel(QObject *parent)
    : SubjectDetailViewModel(nullptr, parent)
{
}

SubjectDetailViewModel::SubjectDetailViewModel(std::shared_ptr<TopicBeanData> topicBrief, QObject *parent)
    : BaseViewModel(parent)
    , m_topicBrief(std::move(topicBrief))
{
    listenToLogins();
}

void SubjectDetailViewModel::listenToLogins()
{
    listenToLoginChanges(this, [this](bool) { refreshAll(); });
}

void SubjectDetailViewModel::setTopicBrief(const TopicBeanData &topic)
{
    // The opener's record is fixed for the page's life.
    if (m_topicBrief) {
        return;
    }
    m_topicBrief = std::make_shared<TopicBeanData>(topic);
    notifyListeners();
}

// Called directly when firstLoadData is already true, it reloads the detail without a
// firstLoadDataChanged(), so that signal does not start the list a second time.
QCoro::Task<void> SubjectDetailViewModel::loadDetailAndListData()
{
    if (m_isLoading || isDisposed()) {
        co_return;
    }
    setIsLoading(true);
    // The model may be destroyed during the request, so the pointer is tested first after it,
    // before isDisposed() reads a member.
    QPointer<SubjectDetailViewModel> self(this);
    const QString id = topicId();
    std::shared_ptr<TopicBeanData> loaded;
    std::optional<QString> failure;
    try {
        loaded = co_await getSubjectDetail(id);
    } catch (const NetException &e) {
        // Other exceptions are turned into a failure text as well; one that escaped would leave
        // firstLoadData false and the cycle without its end.
        failure = e.toString();
    } catch (...) {
        failure = NetException::fromError(QStringLiteral("unexpected failure")).toString();
    }
    if (!self || isDisposed()) {
        co_return;
    }
    if (failure) {
        // Dropping the old detail makes the texts fall back to the brief rather than show a record
        // from before the failure.
        m_topicDetail.reset();
        m_errorMsg = failure;
    } else {
        m_topicDetail = loaded;
        m_errorMsg.reset();
    }
    // The record first: its kind decides which list the page shows, and only that list may start
    // loading when firstLoadData turns true.
    notifyListeners();
    setFirstLoadData(true);
    Q_EMIT detailLoadFinished();
}

void SubjectDetailViewModel::refreshAll()
{
    if (isDisposed()) {
        return;
    }
    if (m_isLoading) {
        // Clearing firstLoadData now would strand the list mid-refresh; reload once it is done.
        m_reloadPending = true;
        return;
    }
    // Cleared before the new cycle starts, otherwise the end of that cycle would trigger yet
    // another reload.
    m_reloadPending = false;
    setFirstLoadData(false);
    Q_EMIT reloadStarted();
    loadDetailAndListData();
}

// The equality test means that clearing an already cleared flag neither signals nor reloads. On a
// real clear, m_isLoading is false before refreshAll() runs, so the waiting reload starts instead
// of being deferred again.
void SubjectDetailViewModel::setIsLoading(bool loading)
{
    if (m_isLoading == loading) {
        return;
    }
    m_isLoading = loading;
    if (!isDisposed()) {
        Q_EMIT isLoadingChanged();
    }
    if (!loading && m_reloadPending) {
        refreshAll();
    }
}

void SubjectDetailViewModel::setFirstLoadData(bool value)
{
    if (m_firstLoadData == value) {
        return;
    }
    m_firstLoadData = value;
    Q_EMIT firstLoadDataChanged();
}

// The text is copied before the reset, and listeners are told only if there was one to clear.
QString SubjectDetailViewModel::takeErrorMsg()
{
    const QString text = m_errorMsg.value_or(QString());
    if (m_errorMsg) {
        m_errorMsg.reset();
        notifyListeners();
    }
    return text;
}

// Drops a waiting reload so that a list finishing later does not start one.
void SubjectDetailViewModel::dispose()
{
    m_reloadPending = false;
    BaseViewModel::dispose();
}

// Rounding comes before the check for a zero decimal: 1001 becomes "1.0" and so "1k", 1960 becomes
// "2.0" and so "2k", and 12345 stays "12.3k". 1000 itself is still printed in full.
QString SubjectDetailViewModel::stringFromCount(qint64 count)
{
    if (count <= 1000) {
        return QString::number(count);
    }
    const double thousands = double(count) / 1000.0;
    const QString oneDecimal = QString::number(thousands, 'f', 1);
    if (oneDecimal.endsWith(QLatin1Char('0'))) {
        return QString::number(qRound64(thousands)) + QLatin1Char('k');
    }
    return oneDecimal + QLatin1Char('k');
}

// The pointer is borrowed from the shared record and holds only until that record is replaced, so
// callers use it at once.
const TopicBeanData *SubjectDetailViewModel::record() const
{
    if (m_topicDetail) {
        return m_topicDetail.get();
    }
    return m_topicBrief.get();
}

QVariant SubjectDetailViewModel::topicDetailValue() const
{
    return m_topicDetail ? QVariant::fromValue(*m_topicDetail) : QVariant();
}

QString SubjectDetailViewModel::title() const
{
    const TopicBeanData *topic = record();
    return topic ? topic->titleText() : QString();
}

QString SubjectDetailViewModel::icon() const
{
    const TopicBeanData *topic = record();
    return topic ? topic->iconText() : QString();
}

QString SubjectDetailViewModel::noChangeIcon() const
{
    // The header keeps the picture the opener showed.
    const QString brief = m_topicBrief ? m_topicBrief->iconText() : QString();
    return brief.isEmpty() ? icon() : brief;
}

qint64 SubjectDetailViewModel::kind() const
{
    const TopicBeanData *topic = record();
    return topic ? topic->kind.value_or(0) : 0;
}

// Comes from the brief alone, so the id stays the same when a detail load fails or replaces the
// record.
QString SubjectDetailViewModel::topicId() const
{
    return m_topicBrief && m_topicBrief->id ? QString::number(*m_topicBrief->id) : QString();
}

QString SubjectDetailViewModel::creatorName() const
{
    const TopicBeanData *topic = record();
    if (!topic || !topic->creator) {
        return QString();
    }
    return StringUtil::handleSpecialEmptyString(topic->creator->username);
}

QString SubjectDetailViewModel::getSubscribeCount() const
{
    return stringFromCount(m_topicDetail ? m_topicDetail->subscribeCountValue() : 0);
}

// The new total wins whenever it is present, even at 0; the old one counts only when the new one
// is absent.
QString SubjectDetailViewModel::totalCount() const
{
    const qint64 total
        = m_topicDetail ? m_topicDetail->totalContentNew.value_or(m_topicDetail->totalContentOld.value_or(0)) : 0;
    return stringFromCount(total);
}

namespace {
qint64 weeklyUpdateOf(const TopicBeanData *topic)
{
    return topic ? topic->weeklyUpdateNew.value_or(topic->weeklyUpdateOld.value_or(0)) : 0;
}
} // namespace

QString SubjectDetailViewModel::weaklyUpdate() const
{
    return stringFromCount(weeklyUpdateOf(m_topicDetail.get()));
}

// Tests the raw number, not its text, so a missing detail, a missing value and 0 all hide the
// weekly figure.
bool SubjectDetailViewModel::showWeaklyUpdate() const
{
    return weeklyUpdateOf(m_topicDetail.get()) > 0;
}
