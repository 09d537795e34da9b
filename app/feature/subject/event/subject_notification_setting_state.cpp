/*
 * Passes a topic's push settings from the header model to QML and the user's changes back to it.
 * Reads go straight to the model and fall back to fixed values while it or its topic is absent;
 * the model's changed signal is relayed as this object's own. The switch goes through startPushOn,
 * pushOn and alter, and a choice row through startChoose, choose and alter, which awaits the
 * model's request.
 */
#include "feature/subject/event/subject_notification_setting_state.h"

#include "common/net/net_exception.h"
#include "common/permission/permission_manager.h"
#include "common/track/track_manager.h"
#include "common/widgets/qz_dialogue/dialogue_action.h"
#include "common/widgets/qz_dialogue/qz_dialogue.h"
#include "common/widgets/qz_overlay/qz_route_result.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "feature/subject/subject_header_vm.h"

SubjectNotificationSettingState::SubjectNotificationSettingState(QObject *parent)
    : QObject(parent)
{
}

void SubjectNotificationSettingState::setHeaderVM(SubjectHeaderVM *vm)
{
    if (m_headerVM == vm) {
        return;
    }
    // Without this the former model would go on triggering redraws here.
    if (m_headerVM) {
        disconnect(m_headerVM, nullptr, this, nullptr);
    }
    m_headerVM = vm;
    if (vm) {
        connect(vm, &SubjectHeaderVM::changed, this, &SubjectNotificationSettingState::changed);
    }
    Q_EMIT changed();
}

bool SubjectNotificationSettingState::isEvent() const
{
    return m_headerVM && m_headerVM->topic() && m_headerVM->topic()->isEvent();
}

bool SubjectNotificationSettingState::isPushOn() const
{
    return m_headerVM && m_headerVM->isPushOn();
}

int SubjectNotificationSettingState::pushChoice() const
{
    if (!m_headerVM || !m_headerVM->topic()) {
        return 1;
    }
    return int(m_headerVM->topic()->pushChoice().value_or(1));
}

QString SubjectNotificationSettingState::choiceTitle(int choice)
{
    switch (choice) {
    case 1:
        return QStringLiteral("定时推送");
    case 2:
        return QStringLiteral("暴风推送");
    // 3 ends here as well: choiceText describes it, but it has no title.
    default:
        return {};
    }
}

QString SubjectNotificationSettingState::choiceText(int choice)
{
    switch (choice) {
    case 1:
        return QStringLiteral("每小时推送一次，为你推送一条最新内容");
    case 2:
        return QStringLiteral("只要该主题有内容更新，都会实时推送给你");
    case 3:
        return QStringLiteral("每一条事件进展更新，都会推送给你");
    default:
        return {};
    }
}

QCoro::Task<void> SubjectNotificationSettingState::alter(
    QObject *context, std::optional<int> choice, std::optional<bool> on)
{
    QPointer<SubjectNotificationSettingState> self(this);
    QPointer<QObject> where(context);
    QPointer<SubjectHeaderVM> header = m_headerVM;
    if (!header) {
        co_return;
    }
    try {
        const bool done = co_await header->setNotificationAlter(choice, on);
        // self is tested before the emit because this object may have gone while the request ran;
        // the toast below needs only the context.
        if (done && self) {
            Q_EMIT self->changed();
        }
    } catch (const NetException &e) {
        QZToastUtils::showToast(where.data(), e.toString());
    }
}

QCoro::Task<void> SubjectNotificationSettingState::pushOn(QObject *context, bool value)
{
    if (!m_headerVM) {
        co_return;
    }
    QPointer<SubjectNotificationSettingState> self(this);
    QPointer<QObject> where(context);
    const auto topic = m_headerVM->topic();
    TrackManager::ClickArgs args;
    if (topic) {
        args.topicId = QString::number(topic->id.value_or(0));
        args.content = QString::number(topic->pushType().value_or(0));
    }
    // Without a topic the click is still sent, for the interest page and with neither id nor
    // content.
    args.page = topic && topic->isEvent() ? TrackPage::topicDetailEvent : TrackPage::topicDetailInterest;
    // Sent before the permission check, so a switch-on that ends in the permission dialogue is
    // counted too.
    TrackManager::click(TrackClick::push, args);
    if (value) {
        const bool granted = co_await qzNotificationIsGranted();
        if (!self) {
            co_return;
        }
        if (!granted) {
            showPermissionDialog(where.data());
            co_return;
        }
    }
    co_await alter(where.data(), std::nullopt, value);
}

void SubjectNotificationSettingState::startPushOn(QObject *context, bool value)
{
    // A QCoro task starts at once and runs on after its Task object is dropped, so the result can
    // be ignored here.
    pushOn(context, value);
}

QCoro::Task<void> SubjectNotificationSettingState::choose(QObject *context, int choice)
{
    // A topic with no stored choice reads as 1, so tapping row 1 then sends nothing.
    if (!isPushOn() || pushChoice() == choice) {
        co_return;
    }
    co_await alter(context, choice, std::nullopt);
}

void SubjectNotificationSettingState::startChoose(QObject *context, int choice)
{
    choose(context, choice);
}

void SubjectNotificationSettingState::showPermissionDialog(QObject *context)
{
    auto *open = new DialogueAction(QStringLiteral("去打开"), [] { qzOpenSetting(); });
    auto *cancel = new DialogueAction(QStringLiteral("取消"), {});
    QZDialogueOptions options;
    options.contentText = QStringLiteral("打开手机系统通知，才能收到消息");
    options.cancel = cancel;
    QZRouteResult *route = QZDialogue::qzShowDialogue(open, context, options);
    if (route) {
        // The actions are created without a parent, so they are freed when the dialogue's route
        // finishes, or in the else branch when there is no route to wait for. deleteLater lets a
        // handler still running on them return first.
        QObject::connect(route, &QZRouteResult::finished, open, &QObject::deleteLater);
        QObject::connect(route, &QZRouteResult::finished, cancel, &QObject::deleteLater);
    } else {
        open->deleteLater();
        cancel->deleteLater();
    }
}
