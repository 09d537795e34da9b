#include "feature/comment/comment_list_page.h"

#include "common/track/track_manager.h"
#include "common/utils/log.h"
#include "common/widgets/qz_overlay/qz_overlay.h"

QObject *showCommentListPage(QObject *context, qint64 feedId)
{
    QObject *sheet = QZOverlay::createEntry(context, QStringLiteral("feature/comment/CommentListPage.qml"),
        { { QStringLiteral("feedId"), QString::number(feedId) } });
    if (!sheet) {
        qCWarning(lcApp) << "comment list: no window to show it in; feed" << feedId;
        return nullptr;
    }
    QObject::connect(sheet, SIGNAL(closeRequested()), sheet, SLOT(deleteLater()));
    // The sheet's page name ("halfScreenCommentListPage").
    TrackManager::page(TrackPage::hlfDialogAllComment);
    return sheet;
}
