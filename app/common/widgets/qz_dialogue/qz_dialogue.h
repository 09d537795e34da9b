#pragma once

#include "common/widgets/qz_dialogue/dialogue_action.h"
#include "common/widgets/qz_overlay/qz_route_result.h"

#include <QColor>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

// Width of a dialogue button label at a font size (normal weight, within 400).
using TextWidthMeasure = std::function<double(const QString &text, double fontSize)>;
double measureDialogueLabel(const QString &text, double fontSize);

// The measured layout of the dialogue's button row. Both buttons of a pair are equally wide: a
// label box `labelWidth` wide with `padding` on each side, at least 100; `gap` between them.
struct DialogueButtonLayout {
    double fontSize = 14;
    double labelWidth = 0;
    double padding = 40;
    double gap = 0;
    double buttonWidth = 100;
};
DialogueButtonLayout dialogueButtonLayout(const QString &mainText, const std::optional<QString> &cancelText,
    double screenWidth, const TextWidthMeasure &measure = measureDialogueLabel);

// The content box may not be taller than 0.6 x screen height - 150; a text (with its 25 of
// spacing) taller than that scrolls inside the card.
double dialogueContentMaxHeight(double screenHeight);
bool dialogueContentScrolls(double textHeight, double screenHeight);
// The content text measured as the card lays it out: size 16, normal weight, at most 50 lines,
// within the window width minus 120.
double dialogueContentTextHeight(const QString &text, double windowWidth);

struct QZDialogueOptions {
    bool canBack = true;
    DialogueAction *cancel = nullptr;
    QQmlComponent *child = nullptr;
    std::optional<QString> contentText;
    std::optional<QString> title;
};

struct QZNormalDialogueOptions {
    QColor backgroundColor = QColor(Qt::white);
    double clipRectRadius = 10.0;
    std::function<void()> closeCallBack;
    QJSValue closeCallBackJs;
};

// Modal dialogues in the middle of the window, over a dimmed barrier that ignores taps.
// A button (or the close icon) closes the dialogue with true and then runs its action; an
// accepted back action (Escape) closes it with no value.
class QZDialogue : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static QZDialogue *instance();
    static QZDialogue *create(QQmlEngine *, QJSEngine *);

    static QZRouteResult *qzShowDialogue(DialogueAction *action, QObject *context, QZDialogueOptions options = {});
    static QZRouteResult *qzNormalDialogue(
        QQmlComponent *child, bool showClose, QObject *context, QZNormalDialogueOptions options = {});

    // QML: options hold canBack, cancel, child (a Component), contentText and title.
    Q_INVOKABLE QZRouteResult *showDialogue(DialogueAction *action, QObject *context, const QJSValue &options = {});
    // QML: options hold backgroundColor, clipRectRadius and closeCallBack (a function).
    Q_INVOKABLE QZRouteResult *normalDialogue(
        QQmlComponent *child, bool showClose, QObject *context, const QJSValue &options = {});

    // Called by the dialogue views.
    Q_INVOKABLE void tapAction(QZRouteResult *route, DialogueAction *action);
    Q_INVOKABLE void tapClose(QZRouteResult *route, const QJSValue &closeCallBack);

private:
    QZDialogue() = default;
};

// Shared by the dialogue and sheet functions: the width and height to lay a modal out in.
double qzScreenWidthFor(QObject *context);
double qzScreenHeightFor(QObject *context);
// Ties an overlay entry's life to its result: the entry goes once the result is in. An entry shown
// under a route name reports its page view while it is open (Navigation::trackNamedSheet).
void qzBindEntry(QObject *entry, QZRouteResult *route, const QString &routeName = {});
