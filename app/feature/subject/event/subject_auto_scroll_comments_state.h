#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <vector>

class ChatRoomHolder;
class QTimer;
class QVariantAnimation;

// One line of the comment strip: the vote question (first, when the topic has a vote) or a comment
// with its author's avatar.
struct ScrollRowItem {
    QString url;
    QString text;
    bool isVote = false;
};

// The rolling window of the comment strip. It shows two lines while `stripExpanded` and one once the
// host clears it; with enough lines it rolls upward on its own, one step every 2.5 s (2 s of rest,
// 0.5 s of movement), two lines per step while expanded, one when collapsed. Fewer than two lines
// never roll and make the window one line tall for good; two lines in an expanded window are both
// in view and do not roll either.
class SubjectAutoScrollCommentsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("feature/subject/event/chat_room_holder.h")
    Q_PROPERTY(ChatRoomHolder *chatRoomData READ chatRoomData WRITE setChatRoomData NOTIFY itemsChanged)
    Q_PROPERTY(bool stripExpanded READ stripExpanded WRITE setStripExpanded NOTIFY itemsChanged)
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)
    Q_PROPERTY(int offset READ offset NOTIFY itemsChanged)
    Q_PROPERTY(QVariantList column READ column NOTIFY itemsChanged)
    Q_PROPERTY(qreal collapseProgress READ collapseProgress NOTIFY geometryChanged)
    Q_PROPERTY(qreal scrollProgress READ scrollProgress NOTIFY geometryChanged)
    Q_PROPERTY(qreal windowHeight READ windowHeight NOTIFY geometryChanged)
    Q_PROPERTY(qreal columnTop READ columnTop NOTIFY geometryChanged)
    Q_PROPERTY(bool stepPending READ stepPending NOTIFY itemsChanged)
    // False while the strip cannot be seen (a page above it, another tab, a minimised window): the
    // rest and a roll under way hold where they are and go on from there.
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)

public:
    static constexpr qreal kLine = 28;
    static constexpr qreal kStep = 42; // a line and its gap of 14

    explicit SubjectAutoScrollCommentsState(QObject *parent = nullptr);
    ~SubjectAutoScrollCommentsState() override;

    // The rest before each step (2000 ms), the movement (500 ms) and the collapse (300 ms).
    static void setTimingForTest(int restMs, int scrollMs, int collapseMs);
    static void resetTimingForTest();

    ChatRoomHolder *chatRoomData() const { return m_holder; }
    void setChatRoomData(ChatRoomHolder *holder);
    bool stripExpanded() const { return m_stripExpanded; }
    // Only a change to false has an effect: the window shrinks to one line.
    void setStripExpanded(bool expanded);

    const std::vector<ScrollRowItem> &items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    int offset() const { return m_offset; }
    // The four lines of the moving column, starting at the current offset; each a map of url, text
    // and isVote.
    QVariantList column() const;
    // Indexes into items() of the lines in view at rest (two while the window is two lines tall).
    std::vector<int> visibleIndexes() const;
    qreal collapseProgress() const { return m_collapse; }
    qreal scrollProgress() const { return m_scroll; }
    qreal windowHeight() const { return kLine + kStep * (1 - m_collapse); }
    qreal columnTop() const;
    bool stepPending() const { return m_stepPending; }
    bool running() const { return m_running; }
    void setRunning(bool running);

    // Stops rolling (the strip is going away): a step still waiting does not start.
    Q_INVOKABLE void dispose();

    // The size of the handle's bump as drawn, and whether it covers (x, y), taken from the bump's
    // top left corner: its outline is the curve of its picture, so the see-through corners beside
    // the curve leave their taps to what lies under the strip.
    static constexpr qreal kBumpWidth = 113;
    static constexpr qreal kBumpHeight = 25;
    Q_INVOKABLE static bool bumpCovers(qreal x, qreal y);

Q_SIGNALS:
    void itemsChanged();
    void geometryChanged();
    // A step has finished and the column starts at the next line(s).
    void stepped();
    void runningChanged();

private:
    void rebuildItems();
    void scheduleStep();
    void startScroll();
    void finishStep();

    QPointer<ChatRoomHolder> m_holder;
    std::vector<ScrollRowItem> m_items;
    bool m_stripExpanded = true;
    int m_offset = 0;
    qreal m_collapse = 0;
    qreal m_scroll = 0;
    bool m_stepPending = false;
    bool m_disposed = false;
    bool m_running = true;
    int m_restLeft = -1; // what was left of the rest when it was held, -1 when none was held
    QTimer *m_rest = nullptr;
    QVariantAnimation *m_scrollAnimation = nullptr;
    QVariantAnimation *m_collapseAnimation = nullptr;
};
