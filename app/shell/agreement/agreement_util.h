#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The first-run agreement dialogue of the Android build: the user accepts the user-service
// agreement and the privacy policy before the share platforms start, the clipboard code is read
// and the host collects the device id. Other builds never show it.
class AgreementUtil : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // true once the user agreed; never reset.
    static constexpr auto kShowAgreementsKey = "show_agreements";

    static AgreementUtil *get();
    static AgreementUtil *create(QQmlEngine *, QJSEngine *);

    // Whether the main tab page shows the dialogue: Android, nobody logged in, not agreed yet.
    static bool shouldShow();

    // Shows the first dialogue over the window of `context`.
    Q_INVOKABLE void showFirstAgreementDlg(QObject *context);
    Q_INVOKABLE void showSecondAgreementDlg(QObject *context);

    // The rich texts of the two dialogues (our own texts; the two links are "service" and "privacy").
    Q_INVOKABLE static QString firstSpan();
    Q_INVOKABLE static QString secondSpan();
    Q_INVOKABLE void openLink(const QString &link);

    // Agreeing, from either dialogue.
    Q_INVOKABLE void agree();
    // "不同意并退出": ends the application without storing anything.
    Q_INVOKABLE void exitApp();

Q_SIGNALS:
    void agreed();

private:
    AgreementUtil() = default;
};
