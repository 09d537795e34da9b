#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The code verification pane: the countdown until a new code may be asked for (the resend
// button), the voice-code line and the check of the six digits. `start` begins the countdown
// from `timeCount` (capped at 60); a success fires LoginEvent 1 and `loginSucceeded`.
class VerifyPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString mobile READ mobile WRITE setMobile NOTIFY changed)
    Q_PROPERTY(int timeCount READ timeCount WRITE setTimeCount NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    // One countdown step; tests shorten it.
    Q_PROPERTY(int tickInterval READ tickInterval WRITE setTickInterval NOTIFY changed)

public:
    explicit VerifyPageState(QObject *parent = nullptr);

    QString mobile() const { return m_mobile; }
    void setMobile(const QString &mobile);
    int timeCount() const { return m_timeCount; }
    void setTimeCount(int seconds);
    bool running() const { return m_running; }
    bool checking() const { return m_checking; }
    int tickInterval() const { return m_timer.interval(); }
    void setTickInterval(int ms);

    // beginTimer: the countdown runs from the current `timeCount`.
    Q_INVOKABLE void start();
    // The resend button (ignored while the countdown runs).
    Q_INVOKABLE void resend();
    // The voice-code line (ignored while the countdown runs).
    Q_INVOKABLE void requestVoice();
    // The six boxes are full.
    Q_INVOKABLE void checkCode(const QString &code);
    // The pane leaves: the countdown stops.
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void changed();
    void loginSucceeded();

private:
    void tick();
    void repeatTimer();
    enum class Request { resend, voice };
    static QCoro::Task<void> requestTask(QPointer<VerifyPageState> self, Request kind, QString mobile);
    static QCoro::Task<void> checkTask(QPointer<VerifyPageState> self, QString code, QString mobile);

    QString m_mobile;
    int m_timeCount = 60;
    bool m_running = true;
    bool m_checking = false;
    bool m_requesting = false;
    QTimer m_timer;
};
