/*
 * Creates the state of an input sheet, shows the sheet's QML over the window and ties the state's
 * life to that overlay entry.
 */
#include "feature/comment/comment_input_page.h"

#include "common/utils/log.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/qz_overlay/qz_overlay.h"

#include <QQmlEngine>

CommentHalfScreenBottomState *showCommentInputPage(
    CommentType type, QObject *context, std::optional<qint64> topicId, CommentInputArgs named)
{
    // The separate parameters win over whatever type and topicId the caller put into named.
    named.type = type;
    named.topicId = topicId;
    auto *state = new CommentHalfScreenBottomState(std::move(named), context);
    // The state has no parent yet, and without this the QML engine could claim it and
    // garbage-collect it.
    QQmlEngine::setObjectOwnership(state, QQmlEngine::CppOwnership);
    QObject *entry = QZOverlay::createEntry(context, QStringLiteral("feature/comment/CommentHalfScreenBottom.qml"),
        { { QStringLiteral("inputState"), QVariant::fromValue(state) } });
    if (!entry) {
        qCWarning(lcApp) << "comment input sheet: no window to show it in";
        // Nothing was shown, so nothing is announced on closing either.
        state->blockSignals(true);
        delete state;
        return nullptr;
    }
    // From here the entry owns the state, so removing the entry also runs the state's destructor
    // and its closing steps.
    state->setParent(entry);
    QObject::connect(
        state, &CommentHalfScreenBottomState::closeRequested, entry, [entry] { QZOverlay::removeEntry(entry); });
    // The list sheet's name: both comment sheets count as the same page.
    Navigation::instance().trackNamedSheet(entry, QStringLiteral("halfScreenCommentListPage"));
    return state;
}
