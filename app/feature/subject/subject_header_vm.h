#pragma once

#include "common/track/track_enums.h"
#include "model/topic/topic_bean_data.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <memory>
#include <optional>
#include <qcorotask.h>

class QVariantAnimation;

// The topic header's model: the loaded topic, its subscribe flow with the three-step animation of
// the subscribe control (fill fades, button narrows, push button slides in), the push setting, and
// whether the logged-in user manages the topic. One per topic page.
//
// `isAnimating` keeps subscription events from moving the animation values while a subscribe the
// user tapped is animating; every path that does not animate clears it again, so that a later
// event (a login that reloads, another page subscribing) still updates the control.
class SubjectHeaderVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasTopic READ hasTopic NOTIFY changed)
    Q_PROPERTY(bool isSubscribed READ isSubscribed NOTIFY changed)
    Q_PROPERTY(bool isPushOn READ isPushOn NOTIFY changed)
    Q_PROPERTY(QString notificationText READ notificationText NOTIFY changed)
    Q_PROPERTY(bool isManager READ isManager NOTIFY changed)
    Q_PROPERTY(bool isImmerse READ isImmerse NOTIFY changed)
    Q_PROPERTY(bool isSubscribing READ isSubscribing NOTIFY changed)
    Q_PROPERTY(bool isAnimating READ isAnimating NOTIFY changed)
    Q_PROPERTY(bool isSettingPush READ isSettingPush NOTIFY changed)
    Q_PROPERTY(bool showsPushButton READ showsPushButton CONSTANT)
    Q_PROPERTY(QColor subscribeColor READ subscribeColor NOTIFY animationChanged)
    Q_PROPERTY(qreal subscribeWidth READ subscribeWidth NOTIFY animationChanged)
    Q_PROPERTY(qreal notificationAnimationPercent READ notificationAnimationPercent NOTIFY animationChanged)

public:
    explicit SubjectHeaderVM(QObject *parent = nullptr);
    ~SubjectHeaderVM() override;

    // The length of each animation step (300 ms; tests shorten it).
    static void setStepDurationForTest(int ms);

    std::shared_ptr<TopicBeanData> topic() const { return m_topic; }
    // The loaded record (shared with the page's view model); the control jumps to its state.
    void setTopic(std::shared_ptr<TopicBeanData> topic);
    void updateAnimationValue();
    void resetAnimation();
    void beginAnimation();
    // A subscription event of this topic.
    Q_INVOKABLE void setSubscription(bool subscribed);
    Q_INVOKABLE void changeAppBarImmerse(bool immerse);

    // Subscribes or unsubscribes through the subscription manager; a logged-out user gets the
    // login sheet instead. Toasts appear over `context`.
    QCoro::Task<void> subscribe(QObject *context);
    // For the push settings sheet: `on` switches push, `choice` picks the kind. False when busy or
    // without a topic; a failure is thrown as a NetException after the busy flag is cleared.
    QCoro::Task<bool> setNotificationAlter(
        std::optional<int> choice = std::nullopt, std::optional<bool> on = std::nullopt);

    bool hasTopic() const { return m_topic != nullptr; }
    bool isSubscribed() const { return m_topic && m_topic->isSubscribedValue(); }
    bool isPushOn() const { return m_topic && m_topic->isPushOnValue(); }
    QString notificationText() const;
    bool isManager() const;
    bool isImmerse() const { return m_isImmerse; }
    bool isSubscribing() const { return m_isSubscribing; }
    bool isAnimating() const { return m_isAnimating; }
    bool isSettingPush() const { return m_isSettingPush; }
    // The push button beside the subscribe button exists everywhere but on the desktops.
    static bool showsPushButton();
    bool isDisposed() const { return m_isDisposed; }

    QColor subscribeColor() const;
    qreal subscribeWidth() const;
    qreal notificationAnimationPercent() const;
    // The raw progress (0..1) of step 1, 2 or 3.
    qreal stepValue(int step) const { return m_values[size_t(step)]; }

    // Analytics page of the topic: interest (kind 0), event (kind 1), other.
    static TrackPage trackPageOf(const TopicBeanData *topic);

    Q_INVOKABLE void dispose();

Q_SIGNALS:
    void changed();
    void animationChanged();

private:
    void notifyListeners();
    void setValue(int step, qreal value);

    std::shared_ptr<TopicBeanData> m_topic;
    std::array<QVariantAnimation *, 3> m_steps {};
    std::array<qreal, 3> m_values { 0, 0, 0 };
    bool m_isImmerse = true;
    bool m_isDisposed = false;
    bool m_isSubscribing = false;
    bool m_isAnimating = false;
    bool m_isSettingPush = false;
};
