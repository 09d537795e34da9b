/*
 * Shows a short message over the window's pages and takes it away after a time that depends on its
 * length. Each accepted show replaces the current overlay entry, stamps the start time and hands a
 * wait to the scheduler. When a wait ends, the time since the latest start decides whether the
 * entry goes. Clock and scheduler are replaceable functions, so tests can run the waits without
 * real time.
 */
#include "qz_toast.h"

#include "common/utils/log.h"
#include "common/widgets/qz_overlay/qz_overlay.h"

#include <QElapsedTimer>
#include <QQmlEngine>
#include <QTimer>

namespace {
constexpr int kShortHold = 1100;
constexpr int kLongHold = 1400;
constexpr int kShortMaxLength = 10;
constexpr int kFadeTimes = 600;

QZToastUtils::Clock defaultClock()
{
    return [] {
        // Shared by every clock made here and started on the first reading; only differences
        // between readings matter.
        static QElapsedTimer timer;
        if (!timer.isValid()) {
            timer.start();
        }
        return timer.elapsed();
    };
}

QZToastUtils::Scheduler defaultScheduler(QObject *owner)
{
    return [owner](int ms, std::function<void()> done) { QTimer::singleShot(ms, owner, std::move(done)); };
}
} // namespace

int toastHoldTime(const QString &msg)
{
    return msg.size() <= kShortMaxLength ? kShortHold : kLongHold;
}

int toastTotalTime(const QString &msg)
{
    return toastHoldTime(msg) + kFadeTimes;
}

QZToastUtils::QZToastUtils()
    : _clock(defaultClock())
    , _scheduler(defaultScheduler(this))
{
}

QZToastUtils *QZToastUtils::instance()
{
    static QZToastUtils *self = new QZToastUtils();
    return self;
}

QZToastUtils *QZToastUtils::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

void QZToastUtils::show(QObject *context, const QString &msg, int type)
{
    showToast(context, msg, type == QZToastType::success ? QZToastType::success : QZToastType::text);
}

void QZToastUtils::showToast(QObject *context, const QString &msg, QZToastType type)
{
    QZToastUtils *self = instance();
    if (msg.isEmpty()) {
        return;
    }
    // An empty message has already returned, so it leaves the current toast up. The removal emits
    // nothing itself: the emit below reports the swap once.
    if (self->_showing) {
        self->removeEntry();
    }
    self->_msg = msg;
    self->_type = type;
    const int hold = toastHoldTime(msg);
    const int total = hold + kFadeTimes;
    self->_startedTime = self->_clock();
    self->_showing = true;
    QVariantMap properties {
        { QStringLiteral("msg"), msg },
        { QStringLiteral("type"), int(type) },
        { QStringLiteral("holdTime"), hold },
    };
    self->_overlayEntry
        = QZOverlay::createEntry(context, QStringLiteral("common/widgets/qz_toast/ToastView.qml"), properties);
    emit self->toastChanged();
    // A 5-character toast shown at 0 ms waits 1100 + 600 = 1700. If another starts at 1000, that
    // wait sees 700 and leaves the new one alone.
    self->_scheduler(total, [self, total] { self->waitEnded(total); });
}

void QZToastUtils::waitEnded(int total)
{
    // Measured from the newest toast's start: an older toast's wait sees less than its own total.
    if (_showing && _clock() - _startedTime >= total) {
        removeEntry();
        emit toastChanged();
    }
}

void QZToastUtils::removeEntry()
{
    // Null when createEntry found no window or failed, or when the entry was destroyed with its
    // window; the state is cleared below either way.
    if (_overlayEntry) {
        QZOverlay::removeEntry(_overlayEntry.data());
    } else {
        qCCritical(lcApp) << "toast entry was not in an overlay";
    }
    _overlayEntry.clear();
    _showing = false;
}

void QZToastUtils::setClockForTest(Clock clock, Scheduler scheduler)
{
    instance()->_clock = std::move(clock);
    instance()->_scheduler = std::move(scheduler);
}

void QZToastUtils::resetForTest()
{
    QZToastUtils *self = instance();
    if (self->_overlayEntry) {
        QZOverlay::removeEntry(self->_overlayEntry.data());
    }
    self->_overlayEntry.clear();
    self->_showing = false;
    self->_msg.reset();
    self->_type = QZToastType::text;
    self->_startedTime = 0;
    self->_clock = defaultClock();
    self->_scheduler = defaultScheduler(self);
}
