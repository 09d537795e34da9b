/*
 * Opens the comment list sheet of a feed and lets it delete itself when it asks to close.
 */
#include "feature/comment/comment_list_page.h"

#include "common/utils/log.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/qz_overlay/qz_overlay.h"

QObject *showCommentListPage(QObject *context, qint64 feedId)
{
    // The id travels as text, because a QML number holds integers exactly only up to 2^53.
    QObject *sheet = QZOverlay::createEntry(context, QStringLiteral("feature/comment/CommentListPage.qml"),
        { { QStringLiteral("feedId"), QString::number(feedId) } });
    if (!sheet) {
        qCWarning(lcApp) << "comment list: no window to show it in; feed" << feedId;
        return nullptr;
    }
    // Connected by name, since the signal belongs to the sheet's QML.
    QObject::connect(sheet, SIGNAL(closeRequested()), sheet, SLOT(deleteLater()));
    Navigation::instance().trackNamedSheet(sheet, QStringLiteral("halfScreenCommentListPage"));
    return sheet;
}
