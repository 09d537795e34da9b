/*
 * Presents the vote of the shared chat room and casts the user's vote in it. The getters read the
 * record through the holder, and a successful vote is written back to that same record. tapOption
 * runs vote(), which sends the request, updates the counts and notifies; voteFinished follows only
 * if the record then says voted. m_busy lets one request run at a time, and the holder's
 * generation tells whether the room was answered again during it.
 */
#include "feature/subject/event/subject_vote_vm.h"

#include "common/net/net_exception.h"
#include "common/utils/string_extension.h"
#include "common/widgets/qz_loading/qz_loading.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "feature/subject/event/chat_room_holder.h"
#include "feature/subject/event/subject_vote_api.h"

#include <QTimer>
#include <nlohmann/json.hpp>

namespace {
int s_loadingDelayMs = 1000;
} // namespace

SubjectVoteVm::SubjectVoteVm(QObject *parent)
    : BaseViewModel(parent)
{
}

void SubjectVoteVm::setLoadingDelayForTest(int ms)
{
    s_loadingDelayMs = ms;
}

void SubjectVoteVm::setChatRoomData(ChatRoomHolder *holder)
{
    if (m_taken || !holder) {
        return;
    }
    m_taken = true;
    m_holder = holder;
    // The room may be answered again (after a login): the card shows that user's vote.
    connect(holder, &ChatRoomHolder::changed, this, &SubjectVoteVm::notifyListeners);
    notifyListeners();
}

VoteBean *SubjectVoteVm::voteBean() const
{
    return m_holder ? m_holder->vote() : nullptr;
}

QString SubjectVoteVm::title() const
{
    const VoteBean *vote = voteBean();
    return vote ? vote->titleText() : QString();
}

bool SubjectVoteVm::isVoted() const
{
    const VoteBean *vote = voteBean();
    return vote && vote->isVotedValue();
}

int SubjectVoteVm::optionCount() const
{
    const VoteBean *vote = voteBean();
    return vote && vote->vps ? int(vote->vps->size()) : 0;
}

QVariantMap SubjectVoteVm::option(int index) const
{
    const VoteBean *vote = voteBean();
    if (!vote || !vote->vps || index < 0 || index >= int(vote->vps->size())) {
        return {};
    }
    // Counts of 3 and 1 give shares of 0.75 and 0.25; with no votes yet the share is 0 rather than
    // a division by zero.
    qint64 total = 0;
    for (const VpBean &vp : *vote->vps) {
        total += vp.vpNumValue();
    }
    const VpBean &vp = (*vote->vps)[size_t(index)];
    // An empty id never counts as selected, or an option without an id would match a record
    // without a voted one.
    return {
        { QStringLiteral("vpId"), vp.vpIdText() },
        { QStringLiteral("vpText"), vp.vpTextText() },
        { QStringLiteral("vpNum"), vp.vpNumValue() },
        { QStringLiteral("countText"), vp.vpNum ? StringExtension::formatCommonNumber(*vp.vpNum) : QString() },
        { QStringLiteral("selected"), !vp.vpIdText().isEmpty() && vp.vpIdText() == vote->votedVpIdText() },
        { QStringLiteral("share"), total > 0 ? qreal(vp.vpNumValue()) / qreal(total) : 0.0 },
    };
}

bool SubjectVoteVm::takeAnimate(const QString &vpId)
{
    // Taking removes the mark, so a second call for the same option gives false until the next
    // vote.
    return m_animate.take(vpId);
}

QCoro::Task<void> SubjectVoteVm::vote(QObject *context, QString topicId, QString vpId)
{
    if (m_busy || !voteBean()) {
        co_return;
    }
    m_busy = true;
    notifyListeners();
    QPointer<SubjectVoteVm> self(this);
    QPointer<QObject> where(context);
    // An answer that comes within the delay clears m_busy first, and no loading appears.
    QTimer::singleShot(s_loadingDelayMs, this, [this, where] {
        if (m_busy && !isDisposed()) {
            QZLoading::showLoading(where.data());
        }
    });
    const QString voteId = voteBean()->id.value_or(QString());
    const quint64 generation = m_holder->generation();
    QString failure;
    bool ok = false;
    try {
        co_await qzPostVote(voteId, vpId, topicId);
        ok = true;
    } catch (const NetException &e) {
        failure = e.toString();
    }
    if (!self) {
        // The loading may already be showing, so it is dismissed even when this object has gone;
        // no member may be touched on this path.
        QZLoading::dismissLoading();
        co_return;
    }
    QZLoading::dismissLoading();
    m_busy = false;
    // A room answered again meanwhile (another user's) already tells that user's vote.
    VoteBean *record = m_holder && m_holder->generation() == generation ? voteBean() : nullptr;
    if (ok && record) {
        record->isVoted = true;
        record->votedVpId = vpId;
        if (record->vps) {
            for (VpBean &vp : *record->vps) {
                // The other options are marked too, because one more vote moves their shares: when
                // 3 and 1 become 3 and 2, 0.75 drops to 0.6 and 0.25 rises to 0.4.
                m_animate.insert(vp.vpIdText(), true);
                if (vp.vpIdText() == vpId) {
                    vp.vpNum = vp.vpNumValue() + 1;
                }
            }
        }
    } else if (!ok) {
        QZToastUtils::showToast(where.data(), failure);
    }
    notifyListeners();
}

void SubjectVoteVm::tapOption(QObject *context, int index)
{
    if (isVoted()) {
        return;
    }
    const QString vpId = option(index).value(QStringLiteral("vpId")).toString();
    // Everything is passed as a parameter, which the coroutine keeps; captures would die with this
    // temporary lambda while the vote is still awaited.
    [](QPointer<SubjectVoteVm> self, QPointer<QObject> context, QString vpId) -> QCoro::Task<void> {
        co_await self->vote(context.data(), self->m_topicId, vpId);
        if (self && self->isVoted()) {
            Q_EMIT self->voteFinished(true);
        }
    }(this, context, vpId);
}

void SubjectVoteVm::dispose()
{
    BaseViewModel::dispose();
}
