#pragma once

#include "feature/comment/detail_page_comment_list_show_type.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QVariantAnimation;

// The chat-room sheet of an event topic page as its host sees it: the layer that a tap or an
// upward drag on the comment strip brings up, the sheet's position (0 closed, just above the
// strip; 1 open, at the top of the page), the mask over the app bar, the strip's two-line form,
// and the show type shared with the sheet. Showing and dismissing are exclusive while one
// animates; a drag moves the sheet with the finger and its end decides between the two.
class SubjectEventSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasChatRoom MEMBER m_hasChatRoom NOTIFY changed)
    Q_PROPERTY(bool roomHasContent MEMBER m_roomHasContent NOTIFY changed)
    Q_PROPERTY(QString topicId MEMBER m_topicId NOTIFY changed)
    Q_PROPERTY(qreal screenHeight READ screenHeight WRITE setScreenHeight NOTIFY changed)
    Q_PROPERTY(int commentListShowType READ commentListShowType WRITE setCommentListShowType NOTIFY changed)
    Q_PROPERTY(bool keyboardRequested READ keyboardRequested NOTIFY changed)
    Q_PROPERTY(bool commentListVisible READ commentListVisible NOTIFY changed)
    Q_PROPERTY(bool stripExpanded READ stripExpanded NOTIFY changed)
    Q_PROPERTY(bool maskShown READ maskShown NOTIFY changed)
    Q_PROPERTY(bool isAnimating READ isAnimating NOTIFY changed)
    Q_PROPERTY(qreal value READ value NOTIFY valueChanged)
    Q_PROPERTY(qreal sheetTravel READ sheetTravel NOTIFY changed)
    Q_PROPERTY(qreal sheetTop READ sheetTop NOTIFY valueChanged)
    Q_PROPERTY(qreal bottomBarHeight READ bottomBarHeight CONSTANT)

public:
    explicit SubjectEventSheetState(QObject *parent = nullptr);
    ~SubjectEventSheetState() override;

    // 300 ms on the desktop; tests may shorten it.
    static void setDurationForTest(int ms);

    qreal screenHeight() const { return m_screenHeight; }
    void setScreenHeight(qreal height);
    int commentListShowType() const { return int(m_showType); }
    // The sheet writes needDismissing to ask to be closed.
    void setCommentListShowType(int type);
    // The sheet was opened asking for the keyboard (an empty room, ready for a first comment).
    bool keyboardRequested() const
    {
        return m_showType == DetailPageCommentListShowType::showComplicateNeedShowKeyBoard;
    }
    // The sheet's own close request (its title row).
    Q_INVOKABLE void requestDismiss() { setShowType(DetailPageCommentListShowType::needDismissing); }
    bool commentListVisible() const { return m_commentListVisible; }
    bool stripExpanded() const { return m_stripExpanded; }
    bool maskShown() const { return m_maskShown; }
    bool isAnimating() const { return m_isAnimating; }
    qreal value() const { return m_value; }
    // The sheet's top when closed: it sits just above the strip (140 while the strip shows two
    // lines, 98 for one) and its 100-high title part plus a 16 margin.
    qreal sheetTravel() const;
    qreal sheetTop() const { return sheetTravel() * (1 - m_value); }
    qreal bottomBarHeight() const { return 98; }

    Q_INVOKABLE void showCommentList(bool autoShowKeyBoard = false);
    Q_INVOKABLE void dismissCommentList();
    // A tap on the strip: an empty room opens with the keyboard asked for, ready for a first comment.
    Q_INVOKABLE void tapStrip();
    Q_INVOKABLE void dragStart();
    // `delta` is the finger's vertical move since the last update (upward is negative).
    Q_INVOKABLE void dragUpdate(qreal delta);
    // `velocity` is the vertical speed at release (upward is negative).
    Q_INVOKABLE void dragEnd(qreal velocity);
    // The timeline's scroll offset: past 180 the strip shrinks to one line, for good.
    Q_INVOKABLE void scrolled(qreal offset);

Q_SIGNALS:
    void changed();
    void valueChanged();
    // The sheet reached its open position with the show type it now has.
    void shown();
    void dismissed();

private:
    void runTo(qreal target, std::function<void()> done);
    void setValue(qreal value);
    void setShowType(DetailPageCommentListShowType type);
    void trackChatRoomClick();

    QVariantAnimation *m_animation = nullptr;
    bool m_hasChatRoom = false;
    bool m_roomHasContent = false;
    QString m_topicId;
    qreal m_screenHeight = 0;
    DetailPageCommentListShowType m_showType = DetailPageCommentListShowType::inactive;
    bool m_commentListVisible = false;
    bool m_stripExpanded = true;
    bool m_maskShown = false;
    bool m_isAnimating = false;
    qreal m_value = 0;
};
