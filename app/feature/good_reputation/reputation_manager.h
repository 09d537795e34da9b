#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcorotask.h>

class QZRouteResult;

// The moments of interest that may lead to the rating prompt; the position is what the prompt's
// page view reports.
enum class DialogueEvaluateContent { discoverBtn, subjectDetailBtn, readThree, shareBack };
QString dialogueEvaluateContentText(DialogueEvaluateContent content);

// Asks an interested user to rate the application in the store, on the phone build that has a
// store review (iOS) only: every other platform returns at once. Three distinct topics (or three
// distinct feed items) show the prompt; "好评鼓励" silences it for good, the other choices for 30
// days. The state survives restarts in the preferences.
class ReputationManager
{
public:
    static constexpr qint64 kSilenceMs = 2592000000LL; // 30 days
    static constexpr int kEnoughIds = 3;
    static constexpr auto kSubjectKey = "reputationSubject";
    static constexpr auto kReadKey = "reputationRead";
    static constexpr auto kDidCommentKey = "reputationDidComment";
    static constexpr auto kCancelKey = "reputationDialogCancel";

    static ReputationManager &instance();

    void requtationChoose(DialogueEvaluateContent trigger, std::optional<QString> identifier = std::nullopt);
    void requtationChoose(DialogueEvaluateContent trigger, qint64 identifier)
    {
        requtationChoose(trigger, QString::number(identifier));
    }
    void cancelReputation();
    void didReputation();
    void clearCache();

    const QStringList &subjectList() const { return _subjectList; }
    const QStringList &readList() const { return _readList; }
    bool didComment() const { return _reputationDidComment; }
    qint64 cancelTimestamp = 0;

    // Shows the prompt for a trigger; the default shows ReputationDialogue over the application.
    // Tests replace it to count the prompts.
    static std::function<void(DialogueEvaluateContent)> showDialogue;
    // Reads the preferences again (tests, after changing them).
    void reloadForTest();

private:
    ReputationManager() { _internal(); }
    void _internal();
    void count(QStringList &list, const char *key, const QString &id);

    QStringList _subjectList;
    QStringList _readList;
    bool _reputationDidComment = false;
};

// Shows the prompt over `context` and acts on the choice.
QCoro::Task<void> showReputationDialogue(QPointer<QObject> context, DialogueEvaluateContent trigger);
// What a choice does: 0 rate, 1 feedback page, 2 later; nothing for a dismissal.
void actOnReputationChoice(QObject *context, std::optional<int> choice);

// QML side of the prompt: the dialogue's buttons close it with their position.
class ReputationPrompt : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ReputationPrompt *instance();
    static ReputationPrompt *create(class QQmlEngine *, class QJSEngine *);

    Q_INVOKABLE void choose(int choice);
    void setRoute(QZRouteResult *route);

private:
    ReputationPrompt() = default;
    QPointer<QZRouteResult> m_route;
};
