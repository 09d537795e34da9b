#pragma once

#include "common/track/track_enums.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcorotask.h>

class QQmlEngine;
class QJSEngine;

// The way into the topic form. Creating passes the login, a one-time introduction and the back
// end's "may this user create another topic" check; editing opens the form directly.

// The preference that records that the introduction was offered.
inline constexpr auto kCreatTopicFirstDialogKey = "creatTopicFirstDialog";
inline constexpr auto kCreateTopicRoute = "createTopicHomePage";
inline constexpr auto kCreatTopicGuideRoute = "dialogCreTopicGuide";

// The gate's process-wide flags (never persisted). `needUpdate`: the "able" answer must be asked
// again before the form opens; the form sets it after every submit, and a login change does (the
// answer was about the former user's topics). `createSubjectLoading`: an "able" request is in
// flight; a login change ends it, and that request's answer is dropped.
namespace CreateSubjectGateState {
bool needUpdate();
void setNeedUpdate(bool value);
bool createSubjectLoading();
void resetForTest();
} // namespace CreateSubjectGateState

// The entry for creating a topic from `page`. Completes when its own steps are done; the "able"
// request it may start finishes later and opens the form (or explains the refusal) by itself.
QCoro::Task<void> CreateSubjectEntry(QPointer<QObject> context, TrackPage page);

// Opens the form for editing topic `topicId` (none: a new topic), without any check.
QCoro::Task<void> subjectModify(
    QPointer<QObject> context, std::optional<qint64> topicId, std::optional<TrackPage> page = std::nullopt);

// The introduction; true when the user chose to create a topic, false for the close icon, and
// nothing (false) when it was dismissed with the back key.
QCoro::Task<bool> CreatTopicDialogue(QPointer<QObject> context);

// The refusal dialogue for an "able" answer of false.
void showCreateRefusal(QObject *context, const std::optional<QString> &desc);
QString createRefusalText(const std::optional<QString> &desc);

// QML side of the gate: `page` is a TrackPage number, or -1 for none.
class CreateSubjectGate : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static CreateSubjectGate *instance();
    static CreateSubjectGate *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void createSubjectEntry(QObject *context, int page);
    Q_INVOKABLE void subjectModify(QObject *context, const QVariant &topicId, int page = -1);
    // Called by the introduction's view: "去创建" (true) or the close icon (false).
    Q_INVOKABLE void guideChosen(QObject *route, bool create);

private:
    CreateSubjectGate() = default;
};
