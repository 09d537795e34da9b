#pragma once

#include "feature/login/login_phone_text.h"
#include <QObject>
#include <QPointer>
#include <QString>

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The shared state of the login sheet and its phone pane: the typed number, the agreement tick
// and its tip, the code request and the platform sign-in. The panes bind to it; the sheet's view
// pushes the verification pane when `verifyPaneRequested` fires.
class LoginViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool needBindingPhone MEMBER m_needBindingPhone NOTIFY changed)
    Q_PROPERTY(QString phoneText READ phoneText NOTIFY changed)
    Q_PROPERTY(QString phoneDigits READ phoneDigits NOTIFY changed)
    Q_PROPERTY(bool phoneValid READ phoneValid NOTIFY changed)
    Q_PROPERTY(bool clearVisible READ clearVisible NOTIFY changed)
    Q_PROPERTY(bool requesting READ requesting NOTIFY changed)
    Q_PROPERTY(int countdown READ countdown NOTIFY changed)
    Q_PROPERTY(bool agreed READ agreed WRITE setChecked NOTIFY changed)
    Q_PROPERTY(bool tipVisible READ tipVisible NOTIFY changed)
    Q_PROPERTY(bool signInBusy READ signInBusy NOTIFY changed)
    Q_PROPERTY(bool appleSupported READ appleSupported NOTIFY changed)
    Q_PROPERTY(bool weChatInstalled READ weChatInstalled NOTIFY changed)

public:
    explicit LoginViewState(QObject *parent = nullptr);

    QString phoneText() const { return m_phone.text; }
    QString phoneDigits() const { return m_phone.digits(); }
    bool phoneValid() const { return m_phone.valid; }
    bool clearVisible() const { return m_phone.clearVisible; }
    bool requesting() const { return m_requesting; }
    int countdown() const { return m_countdown; }
    bool agreed() const { return m_agreed; }
    bool tipVisible() const { return m_tipVisible; }
    bool signInBusy() const { return m_signInBusy; }
    bool appleSupported() const { return m_appleSupported; }
    bool weChatInstalled() const { return m_weChatInstalled; }

    // Every edit of the phone field: gives the text the field must hold (digits in groups).
    Q_INVOKABLE QString phoneTextDidChange(const QString &text);
    Q_INVOKABLE void clearPhone() { phoneTextDidChange(QString()); }
    // The agreement box; a newly ticked box hides the tip.
    Q_INVOKABLE void setChecked(bool checked);
    // Shows the tip while the box is unticked and replays its animation.
    Q_INVOKABLE void showTip();
    // The get-code button.
    Q_INVOKABLE void getCode();
    // Asks the host which platform sign-ins it offers (each build of the login pane).
    Q_INVOKABLE void querySignInSupport();
    // The platform sign-in button.
    Q_INVOKABLE void appleLogin();
    // After a successful platform sign-in: true when the binding pane must follow, false when the
    // sheet closes with true.
    Q_INVOKABLE bool needsBindingAfterLogin() const;

Q_SIGNALS:
    void changed();
    void tipReplayRequested();
    // The verification pane slides in for `phoneDigits` with `countdown` seconds left.
    void verifyPaneRequested(const QString &phone, int countdown);
    // A platform sign-in logged the user in.
    void signedIn();

private:
    static QCoro::Task<void> getCodeTask(QPointer<LoginViewState> self, QString phone);
    static QCoro::Task<void> querySupportTask(QPointer<LoginViewState> self);
    static QCoro::Task<void> appleLoginTask(QPointer<LoginViewState> self);

    bool m_needBindingPhone = false;
    LoginPhoneText::Field m_phone;
    bool m_requesting = false;
    int m_countdown = 60;
    bool m_agreed = false;
    bool m_tipVisible = false;
    bool m_signInBusy = false;
    bool m_appleSupported = false;
    bool m_weChatInstalled = false;
};
