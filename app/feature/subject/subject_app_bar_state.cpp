/*
 * Derives the bar's fill, title opacity and buttons from the list's offset and the measured
 * heights. scrollChange stores the offset, a base fill and the immersive flag; the getters combine
 * these with the header title's position when they are read. The flag is pushed to the header
 * model, whose own changes come back as this object's `changed`.
 */
#include "feature/subject/subject_app_bar_state.h"

#include "feature/subject/subject_header_vm.h"

#include <QTimer>
#include <qcorotimer.h>

namespace {
// In milliseconds and shared by all instances; read when a hold starts, so a running hold keeps
// its length.
int g_subscribedHold = 1000;
constexpr qreal kBarContent = 44;
// How far the list moves while the bar's title fades in after the header's title has left.
constexpr qreal kTitleFade = 20;
} // namespace

void SubjectAppBarState::setSubscribedHoldForTest(int ms)
{
    g_subscribedHold = ms;
}

SubjectAppBarState::SubjectAppBarState(QObject *parent)
    : QObject(parent)
{
}

void SubjectAppBarState::setHeaderVM(SubjectHeaderVM *vm)
{
    if (m_headerVM == vm) {
        return;
    }
    if (m_headerVM) {
        disconnect(m_headerVM, nullptr, this, nullptr);
    }
    m_headerVM = vm;
    if (vm) {
        // The compact button and the manage button follow the topic's subscribed flag.
        connect(vm, &SubjectHeaderVM::changed, this, &SubjectAppBarState::changed);
        // setImmerse otherwise runs only on scrolling, so a newly attached model is given the
        // current flag here.
        vm->changeAppBarImmerse(m_immerse);
    }
    Q_EMIT configChanged();
    Q_EMIT changed();
}

void SubjectAppBarState::scrollChange(qreal v)
{
    const qreal T = m_topInset;
    m_scrollValue = v;
    if (v >= 0) {
        if (v <= T) {
            m_alpha = 0;
            setImmerse(true);
        } else {
            // With a header of 300 and an inset of 24, span is 208: the fill starts at 24, is 0.5
            // at 128 and full at 232. A header too short for a span goes straight to 1, which also
            // avoids dividing by zero.
            const qreal span = m_headerHeight - 2 * T - kBarContent;
            if (v >= m_headerHeight - T - kBarContent || span <= 0) {
                m_alpha = 1;
            } else {
                m_alpha = qBound<qreal>(0, (v - T) / span, 1);
            }
            // The inset cancels out: with the default height of 138 the bar stays immersive while
            // v < 114.
            setImmerse(v - T < m_immerseHeight - T - kBarContent + 20);
        }
    } else if (m_alpha != 0) {
        m_alpha = 0;
        setImmerse(true);
    }
    Q_EMIT changed();
}

void SubjectAppBarState::setHeaderTitleBottom(qreal bottom)
{
    if (qFuzzyCompare(m_headerTitleBottom, bottom)) {
        return;
    }
    m_headerTitleBottom = bottom;
    Q_EMIT configChanged();
    Q_EMIT changed();
}

qreal SubjectAppBarState::alpha() const
{
    if (m_headerTitleBottom <= 0) {
        return m_alpha;
    }
    // Over the last stretch before the title fades in, the fill turns opaque.
    const qreal cover = qBound<qreal>(0, (m_scrollValue - m_headerTitleBottom + kTitleFade) / kTitleFade, 1);
    // With the title ending at 100, cover is 0 at 80, 0.5 at 90 and 1 at 100, where titleOpacity
    // starts to rise.
    return qMax(m_alpha, cover);
}

qreal SubjectAppBarState::titleOpacity() const
{
    const qreal shown = qBound<qreal>(0, (m_scrollValue - m_headerTitleBottom) / kTitleFade, 1);
    // Until the header's title is measured the title waits for the bar itself.
    return m_headerTitleBottom > 0 ? shown : qMin(m_alpha, shown);
}

void SubjectAppBarState::setImmerse(bool immerse)
{
    m_immerse = immerse;
    if (m_headerVM) {
        m_headerVM->changeAppBarImmerse(immerse);
    }
}

bool SubjectAppBarState::showCompactSubscribe() const
{
    const bool subscribed = m_headerVM && m_headerVM->isSubscribed();
    return !m_immerse && (!subscribed || m_showSubscribed);
}

bool SubjectAppBarState::showManage() const
{
    return m_headerVM && m_headerVM->isManager() && !showCompactSubscribe();
}

void SubjectAppBarState::tapCompactSubscribe(QObject *context)
{
    compactSubscribe(context);
}

QCoro::Task<void> SubjectAppBarState::compactSubscribe(QObject *context)
{
    QPointer<SubjectHeaderVM> vm = m_headerVM;
    if (!vm) {
        co_return;
    }
    QPointer<SubjectAppBarState> self(this);
    // Set before subscribing: once the topic counts as subscribed, only this flag keeps the
    // compact button visible.
    m_showSubscribed = true;
    Q_EMIT changed();
    co_await vm->subscribe(context);
    if (!self) {
        co_return;
    }
    // Lives in the coroutine's frame, not under this object, so it can fire after the object is
    // gone; hence the second check of `self`.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(g_subscribedHold);
    co_await timer;
    if (!self) {
        co_return;
    }
    m_showSubscribed = false;
    Q_EMIT changed();
}
