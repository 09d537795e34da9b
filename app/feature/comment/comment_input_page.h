#pragma once

#include "feature/comment/comment_half_screen_bottom_state.h"

#include <QObject>
#include <optional>

// Opens the input sheet over the window of `context` (after the comment gate said yes). The
// returned state lives as long as the sheet; its `closed` signal tells when the sheet has gone.
// Null when `context` has no window to show it in.
CommentHalfScreenBottomState *showCommentInputPage(
    CommentType type, QObject *context, std::optional<qint64> topicId, CommentInputArgs named = {});
