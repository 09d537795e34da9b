#pragma once

#include "feature/login/login_phone_text.h"
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The phone-binding sheet: number and code fields, the code request with its countdown, the bind
// request, and the choice offered when the number belongs to another account (status 552).
class BindingPhoneState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phoneText READ phoneText NOTIFY changed)
    Q_PROPERTY(bool phoneValid READ phoneValid NOTIFY changed)
    Q_PROPERTY(bool clearVisible READ clearVisible NOTIFY changed)
    Q_PROPERTY(bool codeRequested READ codeRequested NOTIFY changed)
    Q_PROPERTY(int countdown READ countdown NOTIFY changed)
    Q_PROPERTY(bool binding READ binding NOTIFY changed)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(bool canBind READ bindingCanEdit NOTIFY changed)
    // 1 normal binding, 2 forced binding: the "biz" of the next requests.
    Q_PROPERTY(int verifyType READ verifyType NOTIFY changed)
    Q_PROPERTY(int tickInterval READ tickInterval WRITE setTickInterval NOTIFY changed)
    // The item the choice sheet of status 552 opens over.
    Q_PROPERTY(QObject *context MEMBER m_context NOTIFY changed)

public:
    explicit BindingPhoneState(QObject *parent = nullptr);

    QString phoneText() const { return m_phone.text; }
    bool phoneValid() const { return m_phone.valid; }
    bool clearVisible() const { return m_phone.clearVisible; }
    bool codeRequested() const { return m_codeRequested; }
    int countdown() const { return m_countdown; }
    bool binding() const { return m_binding; }
    QString code() const { return m_code; }
    void setCode(const QString &code);
    int verifyType() const { return m_verifyType; }
    int tickInterval() const { return m_timer.interval(); }
    void setTickInterval(int ms);
    bool bindingCanEdit() const;

    Q_INVOKABLE QString phoneTextDidChange(const QString &text);
    Q_INVOKABLE void clearPhone() { phoneTextDidChange(QString()); }
    // The get-code control.
    Q_INVOKABLE void getCode();
    // The bind button.
    Q_INVOKABLE void bind();
    // The two choices of the 552 sheet: 0 log in with that number, 1 force the binding.
    Q_INVOKABLE void choosePhoneBond(int index);
    // The close icon.
    Q_INVOKABLE void reportClose();
    // The sheet is shown (page view).
    Q_INVOKABLE void reportShown();
    // The sheet closes: the countdown stops.
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void changed();
    // The code field takes the focus (a code is on its way).
    void codeFocusRequested();
    // The number belongs to another account: the choice sheet is open.
    void phoneBondTipsShown(QObject *route);
    // Bound: the sheet closes with true.
    void bound();
    // Logged out to log in with the other number: the sheet closes and the login sheet opens.
    void reloginRequested();

private:
    void tick();
    void sendVerifyCode(const QString &phone, int type);
    static QCoro::Task<void> sendTask(QPointer<BindingPhoneState> self, QString phone, int type);
    static QCoro::Task<void> bindTask(QPointer<BindingPhoneState> self, QString phone, QString code, int type);
    void _showPhoneBondTipsDialog(const QString &phone);
    static QCoro::Task<void> logoutTask(QPointer<BindingPhoneState> self);

    LoginPhoneText::Field m_phone;
    bool m_codeRequested = false;
    int m_countdown = 60;
    bool m_binding = false;
    QString m_code;
    int m_verifyType = 1;
    QString m_bondPhone;
    QPointer<QObject> m_context;
    QTimer m_timer;
};
