#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcorotask.h>

class QQmlEngine;
class QJSEngine;
class QZRouteResult;

// What the upgrade dialogue shows: the release and whether it is compulsory.
struct UpgradeDialogData {
    QString versionName;
    std::optional<QString> notes;
    bool compulsory = false;
};

// The content of one shown upgrade dialogue, as its view binds to it.
class VersionUpdateContent : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by VersionUpdateDialogue")
    Q_PROPERTY(QString versionName READ versionName CONSTANT)
    Q_PROPERTY(QString notes READ notes CONSTANT)
    Q_PROPERTY(bool compulsory READ compulsory CONSTANT)
    Q_PROPERTY(bool isWifi READ isWifi CONSTANT)
    Q_PROPERTY(double buttonWidth READ buttonWidth CONSTANT)
    Q_PROPERTY(double buttonGap READ buttonGap CONSTANT)

public:
    // The user's answer: in the order of the upgrade check's button type.
    enum Answer { NormalUpdate = 0, ForceUpdate = 1, DoNotUpdate = 2 };
    Q_ENUM(Answer)

    VersionUpdateContent(UpgradeDialogData data, bool isWifi, double screenW, std::function<void(int)> callback,
        QObject *parent = nullptr);

    QString versionName() const { return m_data.versionName; }
    QString notes() const { return m_data.notes.value_or(QString()); }
    bool compulsory() const { return m_data.compulsory; }
    bool isWifi() const { return m_isWifi; }
    double buttonWidth() const { return m_buttonWidth; }
    double buttonGap() const { return m_buttonGap; }

    void setRoute(QZRouteResult *route);

    // "立即更新": an optional dialogue closes, then answers NormalUpdate; a compulsory one answers
    // ForceUpdate and stays.
    Q_INVOKABLE void tapUpdate();
    // "暂不": closes, then answers DoNotUpdate.
    Q_INVOKABLE void tapNotNow();
    // The back action: refused in a compulsory dialogue; otherwise answers DoNotUpdate and closes.
    Q_INVOKABLE bool back();
    // The close icon under an optional dialogue closed it.
    void closedByIcon();

private:
    void answer(Answer value);

    UpgradeDialogData m_data;
    bool m_isWifi = true;
    double m_buttonWidth = 0;
    double m_buttonGap = 0;
    std::function<void(int)> m_callback;
    QPointer<QZRouteResult> m_route;
};

// The dialogue that announces a new release. Shown with the standard dialogue frame, transparent
// and unclipped, over a barrier that ignores taps; the close icon under it only for an optional
// release.
class VersionUpdateDialogue : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(VersionUpdateContent *current READ current NOTIFY currentChanged)

public:
    static VersionUpdateDialogue *instance();
    static VersionUpdateDialogue *create(QQmlEngine *, QJSEngine *);

    // Asks whether the device is on Wi-Fi (a failed query fails this before anything is shown),
    // shows the dialogue at `context` and completes when it closes. `callback` gets the answer.
    static QCoro::Task<void> show(QObject *context, UpgradeDialogData data, std::function<void(int)> callback);

    VersionUpdateContent *current() const { return m_current.data(); }

Q_SIGNALS:
    void currentChanged();

private:
    VersionUpdateDialogue() = default;
    QPointer<VersionUpdateContent> m_current;
};
