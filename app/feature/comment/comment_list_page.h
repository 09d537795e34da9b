#pragma once

#include <QObject>
#include <QtGlobal>

// Opens the comment list sheet of a feed over the window of `context` (the comment bar's comment
// button, an app link to a comment). Answers the sheet, or null when there is no window for it.
QObject *showCommentListPage(QObject *context, qint64 feedId);
