/*
 * Drives a topic's subscribe control and push setting from one shared topic record. Three progress
 * values hold the state of the animation, and colour, width and push button percent are worked out
 * from them on each read. A topic must be set first, as subscribing and changing push do nothing
 * without one. Record and flag changes go out through `changed`, progress through
 * `animationChanged`. After `dispose` both signals stay silent, but a request already in flight
 * still writes its result to the record.
 */
#include "feature/subject/subject_header_vm.h"

#include "common/platform/host_platform.h"

#include "common/net/net_exception.h"
#include "common/session/user_model.h"
#include "common/utils/log.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/subscribe/subscribe_manager.h"
#include "feature/subject/subject_api.h"

#include <QEasingCurve>
#include <QVariantAnimation>

namespace {
// Shared by every header and read again when a step is about to start, so a new value applies from
// the next step on.
int g_stepDuration = 300;

const QColor kBlack(0, 0, 0);
// Alpha 51 of 255 is an opacity of 0.2.
const QColor kTranslucentWhite(255, 255, 255, 51);
constexpr qreal kWideButton = 98;
constexpr qreal kNarrowButton = 39;
} // namespace

void SubjectHeaderVM::setStepDurationForTest(int ms)
{
    g_stepDuration = ms;
}

SubjectHeaderVM::SubjectHeaderVM(QObject *parent)
    : QObject(parent)
{
    for (int i = 0; i < 3; ++i) {
        auto *step = new QVariantAnimation(this);
        step->setStartValue(0.0);
        step->setEndValue(1.0);
        step->setDuration(g_stepDuration);
        connect(step, &QVariantAnimation::valueChanged, this,
            [this, i](const QVariant &value) { setValue(i, value.toReal()); });
        m_steps[size_t(i)] = step;
    }
    // The steps run one after another; the last one ends the user's subscribe animation.
    connect(m_steps[0], &QVariantAnimation::finished, this, [this] {
        // Pins the step to its exact end before the next one starts. If the value is already 1.0,
        // `setValue` drops it and no extra signal goes out. A step stopped before its end does not
        // emit `finished`, so stopping it also breaks the chain.
        setValue(0, 1.0);
        m_steps[1]->setDuration(g_stepDuration);
        m_steps[1]->start();
    });
    connect(m_steps[1], &QVariantAnimation::finished, this, [this] {
        setValue(1, 1.0);
        m_steps[2]->setDuration(g_stepDuration);
        m_steps[2]->start();
    });
    connect(m_steps[2], &QVariantAnimation::finished, this, [this] {
        setValue(2, 1.0);
        m_isAnimating = false;
        notifyListeners();
    });
}

SubjectHeaderVM::~SubjectHeaderVM() = default;

void SubjectHeaderVM::setValue(int step, qreal value)
{
    // Equal values are dropped, so `animationChanged` means that a progress value really moved.
    if (m_values[size_t(step)] == value) {
        return;
    }
    m_values[size_t(step)] = value;
    if (!m_isDisposed) {
        Q_EMIT animationChanged();
    }
}

void SubjectHeaderVM::notifyListeners()
{
    if (!m_isDisposed) {
        Q_EMIT changed();
    }
}

void SubjectHeaderVM::setTopic(std::shared_ptr<TopicBeanData> topic)
{
    m_topic = std::move(topic);
    updateAnimationValue();
    notifyListeners();
}

void SubjectHeaderVM::updateAnimationValue()
{
    // Without a topic the progress values stay where they were.
    if (!m_topic) {
        return;
    }
    if (m_topic->isSubscribedValue()) {
        for (int i = 0; i < 3; ++i) {
            // The step is stopped before its value is set, otherwise a running step would
            // overwrite the value on its next tick.
            m_steps[size_t(i)]->stop();
            setValue(i, 1.0);
        }
    } else {
        resetAnimation();
    }
}

void SubjectHeaderVM::resetAnimation()
{
    for (int i = 0; i < 3; ++i) {
        m_steps[size_t(i)]->stop();
        setValue(i, 0.0);
    }
}

void SubjectHeaderVM::beginAnimation()
{
    resetAnimation();
    m_steps[0]->setDuration(g_stepDuration);
    m_steps[0]->start();
}

void SubjectHeaderVM::setSubscription(bool subscribed)
{
    if (!m_topic) {
        return;
    }
    // The record is updated even after `dispose`, because it is shared; only the animation and the
    // signal are left out then.
    m_topic->setIsSubscribed(subscribed);
    if (m_isDisposed) {
        return;
    }
    if (!m_isAnimating) {
        updateAnimationValue();
    }
    notifyListeners();
}

void SubjectHeaderVM::changeAppBarImmerse(bool immerse)
{
    if (immerse == m_isImmerse) {
        return;
    }
    m_isImmerse = immerse;
    notifyListeners();
}

bool SubjectHeaderVM::showsPushButton()
{
    return !HostPlatform::isMacOS() && !HostPlatform::isWindows();
}

TrackPage SubjectHeaderVM::trackPageOf(const TopicBeanData *topic)
{
    // A missing topic or kind becomes -1, which matches neither case and ends as `other`.
    const qint64 kind = topic && topic->kind ? *topic->kind : -1;
    if (kind == 0) {
        return TrackPage::topicDetailInterest;
    }
    if (kind == 1) {
        return TrackPage::topicDetailEvent;
    }
    return TrackPage::other;
}

QCoro::Task<void> SubjectHeaderVM::subscribe(QObject *context)
{
    if (!m_topic || m_isDisposed) {
        co_return;
    }
    // The flag is overwritten before the busy check below, so its earlier value is kept for a
    // second tap to put back.
    const bool wasAnimating = m_isAnimating;
    m_isAnimating = true;
    if (UserModel::get().isTokenEmpty()) {
        // Nothing animates: the login reloads the page, which sets the control from the record.
        m_isAnimating = false;
        LoginSheetOptions options;
        options.isFromSubscribeBtn = true;
        options.eventPage = trackPageOf(m_topic.get());
        Navigation::instance().showLoginSheet(context, options);
        notifyListeners();
        co_return;
    }
    if (m_isSubscribing) {
        // The change in flight owns the animation flag.
        m_isAnimating = wasAnimating;
        co_return;
    }
    m_isSubscribing = true;
    notifyListeners();

    // The local pointer keeps this record alive across the wait and ties the result to it, even if
    // `setTopic` swaps `m_topic` meanwhile.
    std::shared_ptr<TopicBeanData> topic = m_topic;
    const SubscribeActions action
        = topic->isSubscribedValue() ? SubscribeActions::toUnsubscribe : SubscribeActions::toSubscribe;
    SubscribeOptions options;
    options.topicBeanData = topic;
    // The header can be destroyed while the request runs, so no member may be touched after the
    // wait until this pointer has been checked.
    QPointer<SubjectHeaderVM> self(this);
    const bool result = co_await SubscribeManager::get().changeSubscribeStatus(
        action, context, trackPageOf(topic.get()), QString::number(topic->idValue()), options);
    if (!self) {
        co_return;
    }
    m_isSubscribing = false;
    if (!result) {
        // The manager has shown the toast; the control keeps its state and stops waiting.
        m_isAnimating = false;
        notifyListeners();
        co_return;
    }
    const bool nowSubscribed = !topic->isSubscribedValue();
    topic->setIsSubscribed(nowSubscribed);
    const qint64 count = topic->subscribeCountValue();
    if (nowSubscribed) {
        topic->setSubscribeCount(count + 1);
    } else {
        topic->setIsPushOn();
        // The count is held at zero or above: 5 becomes 4, and 0 stays 0.
        topic->setSubscribeCount(qMax<qint64>(0, count - 1));
    }
    notifyListeners();
    if (m_isDisposed) {
        co_return;
    }
    // After subscribing, `m_isAnimating` stays true until the third step finishes and clears it.
    // Unsubscribing jumps straight to the start values, so the flag is cleared here.
    if (action == SubscribeActions::toSubscribe) {
        // The store-rating prompt this would count never shows on the desktop.
        beginAnimation();
    } else {
        resetAnimation();
        m_isAnimating = false;
        notifyListeners();
    }
}

QCoro::Task<bool> SubjectHeaderVM::setNotificationAlter(std::optional<int> choice, std::optional<bool> on)
{
    if (!m_topic || m_isSettingPush) {
        co_return false;
    }
    m_isSettingPush = true;
    notifyListeners();
    std::shared_ptr<TopicBeanData> topic = m_topic;
    qint64 pushType = 0;
    qint64 pushChoice = 1;
    // When `on` is given it decides the push type and `choice` is ignored; the choice then comes
    // from the record, or is 1 if the record has none. With `on` true and a recorded choice of 2
    // on a topic that is no event, the call sends choice 2 and type 1. Without `on`, the type
    // comes from the record, again falling back to 1.
    if (on) {
        pushType = *on ? 1 : 0;
        if (topic->isEvent()) {
            topic->setPushChoice(3);
        }
        pushChoice = topic->pushChoice().value_or(1);
    } else {
        pushType = topic->pushType().value_or(1);
        pushChoice = choice.value_or(1);
    }
    QPointer<SubjectHeaderVM> self(this);
    try {
        co_await setSubjectPushType(pushChoice, pushType, QString::number(topic->idValue()));
    } catch (const NetException &e) {
        if (self) {
            m_isSettingPush = false;
            qCCritical(lcApp).noquote() << "setNotificationAlter:" << e.toString();
            notifyListeners();
        }
        throw;
    }
    // The push type reaches the record only after the call has succeeded. The coroutine holds the
    // record itself, so this works even when the header is gone.
    topic->setPushType(pushType);
    topic->setPushChoice(pushChoice);
    if (self) {
        m_isSettingPush = false;
        notifyListeners();
    }
    co_return true;
}

QString SubjectHeaderVM::notificationText() const
{
    if (!m_topic) {
        return QString();
    }
    if (!m_topic->isPushOnValue()) {
        return QStringLiteral("未开启推送");
    }
    // The new field wins over the old one: an empty new field and an old value of 2 give 2. With
    // both empty the result is 0, which falls to the default.
    const qint64 choice = m_topic->pushChoiceNew.value_or(m_topic->pushChoiceOld.value_or(0));
    switch (choice) {
    case 1:
        return QStringLiteral("定时推送");
    case 2:
        return QStringLiteral("暴风推送");
    case 3:
        return QStringLiteral("已开启推送");
    default:
        // No choice and choices without a name of their own read as push not yet chosen.
        return QStringLiteral("未开启推送");
    }
}

bool SubjectHeaderVM::isManager() const
{
    if (!m_topic || !m_topic->creator || !m_topic->creator->userId) {
        return false;
    }
    const std::optional<UserInfo> user = UserModel::get().getUserInfo();
    // Both ids must be present, so two missing ids never count as a match.
    return user && user->uid && *user->uid == *m_topic->creator->userId;
}

QColor SubjectHeaderVM::subscribeColor() const
{
    // Linear blend of all four channels: 0 gives opaque black, and 0.5 gives mid grey with an
    // alpha of 0.6.
    const qreal t = m_values[0];
    return QColor::fromRgbF(kBlack.redF() + (kTranslucentWhite.redF() - kBlack.redF()) * t,
        kBlack.greenF() + (kTranslucentWhite.greenF() - kBlack.greenF()) * t,
        kBlack.blueF() + (kTranslucentWhite.blueF() - kBlack.blueF()) * t,
        kBlack.alphaF() + (kTranslucentWhite.alphaF() - kBlack.alphaF()) * t);
}

qreal SubjectHeaderVM::subscribeWidth() const
{
    // The curve is fast at first and slow at the end: progress 0.5 eases to 0.875, so the width is
    // 98 - 59 * 0.875 = 46.375.
    const qreal t = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_values[1]);
    return kWideButton + (kNarrowButton - kWideButton) * t;
}

qreal SubjectHeaderVM::notificationAnimationPercent() const
{
    return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_values[2]);
}

void SubjectHeaderVM::dispose()
{
    if (m_isDisposed) {
        return;
    }
    // Set before the steps are stopped, so both signals are already silent by then.
    m_isDisposed = true;
    for (QVariantAnimation *step : m_steps) {
        step->stop();
    }
}
