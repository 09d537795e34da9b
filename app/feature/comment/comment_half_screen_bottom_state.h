#pragma once

#include "common/net/base_response.h"
#include "feature/comment/comment_events.h"
#include "model/comment/comment_bean.h"
#include "model/comment/topic_comment_bean.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

// What an input sheet is opened for and whom it tells about the result.
struct CommentInputArgs {
    CommentType type = CommentType::feed;
    std::optional<qint64> feedId;
    std::optional<qint64> topicId;
    // The reply target (reply sheets).
    std::shared_ptr<TopicCommentBean> comment;
    std::function<void(const CommentBean &)> onFeedComment;
    std::function<void(const TopicCommentBean &)> onTopicComment;
    std::function<void(const TopicCommentBean &)> onCommentReply;
    // Called just before the sheet closes itself.
    std::function<void()> onDismissed;
};

// The state of one input sheet: its text (restored from and kept in the drafts), the counter, the
// send with its busy flag, and the opening and closing sequence that the view animates.
class CommentHalfScreenBottomState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by showCommentInputPage")
    Q_PROPERTY(int type READ typeValue CONSTANT)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool hasText READ hasText NOTIFY changed)
    Q_PROPERTY(bool isPosting READ isPosting NOTIFY changed)
    Q_PROPERTY(bool showMask READ showMask NOTIFY changed)
    Q_PROPERTY(bool closing READ closing NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString counterText READ counterText NOTIFY changed)
    Q_PROPERTY(QString hintText READ hintText CONSTANT)
    Q_PROPERTY(int maxLength READ maxLength CONSTANT)

public:
    static constexpr int _maxLength = 300;

    // Reads the draft of the sheet's target (initState).
    explicit CommentHalfScreenBottomState(CommentInputArgs args, QObject *context = nullptr, QObject *parent = nullptr);
    ~CommentHalfScreenBottomState() override;

    const QString &text() const { return _text; }
    bool hasText() const { return _hasText; }
    bool isPosting() const { return _isPosting; }
    bool showMask() const { return _showMask; }
    bool isAnimating() const { return _isAnimating; }
    bool closing() const { return _closing; }
    int count() const;
    QString counterText() const;
    QString hintText() const;
    int maxLength() const { return _maxLength; }
    CommentType type() const { return _args.type; }
    int typeValue() const { return int(_args.type); }
    // The draft key: feed id, topic id or the reply target's primary id.
    QString draftKey() const;

    // One edit of the field. Returns the text the field keeps: the edit cut to 300 characters.
    Q_INVOKABLE QString textEdited(const QString &text);
    // A tap on "发布".
    Q_INVOKABLE void comment();
    QCoro::Task<void> _comment();
    // The opening sequence (after the first frame).
    Q_INVOKABLE void startHalfScreenAnim();
    // Asked by the dimming layer and by a successful post. On the phone builds only while the
    // field has the focus.
    Q_INVOKABLE void dismissCommentHalfScreen(bool fieldHasFocus = false);
    // The view reports that the background has faded out.
    Q_INVOKABLE void backgroundFadedOut();

    // Closing, however the sheet goes away; runs once (also from the destructor).
    void dispose();

    // Tests: the opening wait (300 ms) and the wait after the fade-out (100 ms).
    static void setDelaysForTest(int openMs, int closeMs);

Q_SIGNALS:
    void changed();
    // The view runs the fades backwards, then calls backgroundFadedOut.
    void dismissStarted();
    // The sheet is to go now (the view, or whoever shows it, removes it).
    void closeRequested();
    void closed();

private:
    void setText(const QString &text);
    // The target and draft key together: one post at a time per target, across sheets.
    QString postKey() const;
    void _commentSuccessAnim();
    QObject *toastContext() const;

    CommentInputArgs _args;
    QPointer<QObject> _context;
    QString _text;
    bool _hasText = false;
    bool _isPosting = false;
    bool _isAnimating = false;
    bool _showMask = false;
    bool _closing = false;
    bool _fadedOut = false;
    bool _disposed = false;
};
