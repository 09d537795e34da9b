/*
 * Hands the configured contact ids to QML and copies a chosen one to the clipboard; the object
 * itself keeps no state.
 */
#include "feature/me/feedback_state.h"

#include "common/config/config_manager.h"
#include "common/widgets/qz_overlay/qz_route_result.h"
#include "common/widgets/qz_toast/qz_toast.h"

#include <QClipboard>
#include <QGuiApplication>

FeedbackState::FeedbackState(QObject *parent)
    : QObject(parent)
{
}

QString FeedbackState::weChatCustomerId()
{
    return ConfigManager::getWeChatCustomerId();
}

QString FeedbackState::weiboId()
{
    return ConfigManager::getWeiboId();
}

QString FeedbackState::weChatOffiAcountId()
{
    return ConfigManager::getWeChatOffiAcountId();
}

void FeedbackState::_copyData2ClipBoard(QObject *context, const QString &text, QZRouteResult *dialogue)
{
    QGuiApplication::clipboard()->setText(text);
    QZToastUtils::showToast(context, QStringLiteral("复制成功"));
    // A null dialogue is allowed: the text is still copied and the toast shown, and there is
    // simply no route to complete.
    if (dialogue) {
        dialogue->complete(false);
    }
}
