/*
 * Turns taps into counted reactions and reports them singly or as one combo. Each zolAdd launches
 * a fish and queues a 600 ms check; a tap close behind the previous one also goes through
 * showCombo, which opens or restarts the window whose end uploads the combo through checkComboNum.
 * Both delays pass through schedule, which uses Qt's timer or the test clock that advanceForTest
 * drives.
 */
#include "feature/detail/qz_animation_view_state.h"

#include "common/track/track_manager.h"
#include "feature/detail/zol_post_api.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <vector>

namespace {
constexpr int kCheckMs = 600;
constexpr int kComboMs = 1000;

struct TestClock {
    struct Due {
        qint64 at;
        quint64 order;
        QPointer<QObject> guard;
        // Tells an action that never had a guard from one whose guard was deleted; advanceForTest
        // skips only the latter.
        bool guarded;
        std::function<void()> action;
    };
    qint64 now = 0;
    quint64 order = 0;
    std::vector<Due> pending;
};
std::optional<TestClock> g_testClock;

qint64 now()
{
    return g_testClock ? g_testClock->now : QDateTime::currentMSecsSinceEpoch();
}

void report(const QString &feedId, const QString &topicId, qint64 count, bool combo)
{
    if (QZAnimationViewState::reportObserver) {
        QZAnimationViewState::reportObserver(feedId, count, combo);
    }
    // Not awaited: a QCoro task starts at once and runs on after the returned object is dropped,
    // so the click below doesn't wait for the answer.
    zolCountPost(feedId, count);
    TrackManager::ClickArgs args;
    args.page = TrackPage::contentDetail;
    args.content = QString::number(count);
    args.topicId = topicId;
    args.feedId = feedId;
    args.clickType = combo ? QStringLiteral("1") : QStringLiteral("0");
    TrackManager::click(TrackClick::zol, std::move(args));
}
} // namespace

QZAnimationViewState::QZAnimationViewState(QObject *parent)
    : QObject(parent)
{
}

QZAnimationViewState::~QZAnimationViewState()
{
    dispose();
}

void QZAnimationViewState::setCount(qint64 count)
{
    if (_counters->totalCount != count) {
        _counters->totalCount = count;
        Q_EMIT changed();
    }
}

void QZAnimationViewState::zolAdd()
{
    if (_disposed) {
        return;
    }
    Counters &c = *_counters;
    // At the cap a tap still launches a fish but isn't counted: the 100th quick tap sees 99 and
    // counts, the 101st sees 100 and doesn't.
    if (c.comboCount < kMaxCombo) {
        ++c.totalCount;
        if (addAction) {
            addAction();
        }
        Q_EMIT added();
    }
    const qint64 tapTime = now();
    if (!_lastTapTime) {
        _lastTapTime = tapTime;
        c.comboCount = 1;
    } else {
        const qint64 gap = tapTime - *_lastTapTime;
        _lastTapTime = tapTime;
        if (gap >= 600) {
            checkComboNum();
        } else {
            c.comboCount = std::min(c.comboCount + 1, kMaxCombo);
            showCombo();
        }
    }
    addAnimation();

    // A lone tap is reported once no other tap followed it; the check runs on after the view
    // closed, so a tap just before closing still counts.
    const qint64 remembered = c.totalCount;
    // Holds copies and no guard, so it needs nothing from the view. With taps at 0 and 300 ms, the
    // first check finds a higher total and a combo of 2 and reports nothing.
    schedule(kCheckMs, nullptr, [counters = _counters, remembered, feed = feedId, topic = topicId] {
        if (counters->totalCount == remembered && counters->comboCount == 1) {
            clickAction(feed, topic);
        }
    });
    Q_EMIT changed();
}

void QZAnimationViewState::schedule(int ms, QObject *guard, std::function<void()> action)
{
    if (g_testClock) {
        g_testClock->pending.push_back(
            { g_testClock->now + ms, g_testClock->order++, guard, guard != nullptr, std::move(action) });
        return;
    }
    QTimer::singleShot(ms, guard ? guard : qApp, std::move(action));
}

void QZAnimationViewState::showCombo()
{
    // The first combo opens a 1 s window; later taps restart it from a fifth of its length, so
    // 800 ms remain.
    const int length = _comboStarted ? kComboMs - kComboMs / 5 : kComboMs;
    _comboStarted = true;
    // Older timers aren't cancelled, only made stale. With taps at 0, 300 and 500 ms both windows
    // end at 1300, but only the second holds the current generation, so 3 is uploaded once. Both
    // lengths exceed 600 ms, so the last tap's own check still sees the combo and stays silent.
    const int generation = ++_comboGeneration;
    schedule(length, this, [this, generation] {
        if (generation == _comboGeneration && !_disposed) {
            checkComboNum();
        }
    });
}

void QZAnimationViewState::checkComboNum()
{
    if (_counters->comboCount > 1) {
        uploadCombo(feedId, topicId, _counters->comboCount);
    }
    // Back to 1, not 0: when a late tap ended the sequence, that tap is already the first of the
    // next one.
    _counters->comboCount = 1;
    Q_EMIT changed();
}

void QZAnimationViewState::addAnimation()
{
    const int speed = int(QRandomGenerator::global()->bounded(4));
    const int k = int(QRandomGenerator::global()->bounded(1, 13));
    Q_EMIT launch(QStringLiteral("img_zolfish%1_normal").arg(k), speed);
}

void QZAnimationViewState::clickAction(const QString &feedId, const QString &topicId)
{
    report(feedId, topicId, 1, false);
}

void QZAnimationViewState::uploadCombo(const QString &feedId, const QString &topicId, int count)
{
    report(feedId, topicId, count, true);
}

void QZAnimationViewState::dispose()
{
    if (_disposed) {
        return;
    }
    ++_comboGeneration;
    checkComboNum();
    _disposed = true;
}

void QZAnimationViewState::useTestClockForTest(qint64 startMs)
{
    g_testClock.emplace();
    g_testClock->now = startMs;
}

void QZAnimationViewState::advanceForTest(qint64 ms)
{
    if (!g_testClock) {
        return;
    }
    const qint64 target = g_testClock->now + ms;
    for (;;) {
        auto &pending = g_testClock->pending;
        auto next = std::min_element(pending.begin(), pending.end(),
            [](const auto &a, const auto &b) { return a.at != b.at ? a.at < b.at : a.order < b.order; });
        if (next == pending.end() || next->at > target) {
            break;
        }
        // Moved out and erased before it runs, since the action may schedule more and reallocate
        // the vector; new work due by the target runs in this same loop.
        TestClock::Due due = std::move(*next);
        pending.erase(next);
        g_testClock->now = due.at;
        if (!due.guarded || due.guard) {
            due.action();
        }
    }
    g_testClock->now = target;
}

void QZAnimationViewState::resetForTest()
{
    g_testClock.reset();
    reportObserver = nullptr;
}
