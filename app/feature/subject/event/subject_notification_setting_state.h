#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

class SubjectHeaderVM;

// The topic's push settings sheet. It keeps nothing of its own: every redraw reads the topic that
// the header model holds, and every change goes through the header model's setNotificationAlter.
// Switching on asks for the system's notification permission first; without it the sheet shows the
// permission dialogue and sends nothing.
class SubjectNotificationSettingState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("feature/subject/subject_header_vm.h")
    Q_PROPERTY(SubjectHeaderVM *headerVM READ headerVM WRITE setHeaderVM NOTIFY changed)
    Q_PROPERTY(bool isEvent READ isEvent NOTIFY changed)
    Q_PROPERTY(bool isPushOn READ isPushOn NOTIFY changed)
    Q_PROPERTY(int pushChoice READ pushChoice NOTIFY changed)

public:
    explicit SubjectNotificationSettingState(QObject *parent = nullptr);

    SubjectHeaderVM *headerVM() const { return m_headerVM; }
    void setHeaderVM(SubjectHeaderVM *vm);
    bool isEvent() const;
    bool isPushOn() const;
    // The topic's choice; an absent one counts as 1 (timed push).
    int pushChoice() const;

    // The switch moved to `value`.
    QCoro::Task<void> pushOn(QObject *context, bool value);
    // QML only starts these: the switch and the rows follow isPushOn and pushChoice.
    Q_INVOKABLE void startPushOn(QObject *context, bool value);
    // A choice row was tapped: only while push is on and for the row not already chosen.
    QCoro::Task<void> choose(QObject *context, int choice);
    Q_INVOKABLE void startChoose(QObject *context, int choice);
    // "打开手机系统通知，才能收到消息" with "去打开" (the system settings) and "取消".
    void showPermissionDialog(QObject *context);

    Q_INVOKABLE static QString choiceTitle(int choice);
    Q_INVOKABLE static QString choiceText(int choice);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> alter(QObject *context, std::optional<int> choice, std::optional<bool> on);

    QPointer<SubjectHeaderVM> m_headerVM;
};
