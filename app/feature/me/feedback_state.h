#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QZRouteResult;

// The feedback dialogue's ids (from the server settings, with their built-in defaults, read each
// time the dialogue is built) and the copy of one id to the clipboard.
class FeedbackState : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("common/widgets/qz_overlay/qz_route_result.h")
    QML_ELEMENT

public:
    explicit FeedbackState(QObject *parent = nullptr);

    Q_INVOKABLE static QString weChatCustomerId();
    Q_INVOKABLE static QString weiboId();
    Q_INVOKABLE static QString weChatOffiAcountId();

    // Puts `text` on the clipboard, toasts "复制成功" over `context` and closes `dialogue` with false.
    Q_INVOKABLE void _copyData2ClipBoard(QObject *context, const QString &text, QZRouteResult *dialogue);
};
