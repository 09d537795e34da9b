#pragma once

#include "feature/me/push_setting_view_model.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The push-settings page: its view model, and on opening the check whether the system lets the
// client show notifications (a dialogue leads to the system settings when it does not).
class PushSettingPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PushSettingViewModel *viewModel READ viewModel CONSTANT)

public:
    static constexpr auto kNotificationText = "你的手机系统通知未打开\n打开后才能第一时间收到推送";

    explicit PushSettingPageState(QObject *parent = nullptr);

    PushSettingViewModel *viewModel() const { return _viewModel; }

    // Loads the list and checks the notifications permission; `context` is the page.
    Q_INVOKABLE void start(QObject *context);
    // True when the dialogue was shown.
    QCoro::Task<bool> checkNotification(QPointer<QObject> context);

private:
    PushSettingViewModel *_viewModel;
};
