#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// What the home top bar's header does: its height (0 to 40) follows the drag value, the timer
// animations finish a collapse or an expansion, and the selection of a topic tab remembers the
// topic's newest content time (its dot). The indicator animations live in QML.
class SubscribeBarState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double dragValue READ dragValue WRITE setDragValue NOTIFY changed)
    Q_PROPERTY(double topBarHeight READ topBarHeight NOTIFY changed)
    Q_PROPERTY(int touchStatus READ touchStatusValue NOTIFY changed)
    Q_PROPERTY(int settledStatus READ settledStatusValue NOTIFY changed)
    Q_PROPERTY(bool isAnimating READ isAnimating NOTIFY changed)
    // The id of the topic tab selected last, as text; "-1" before any.
    Q_PROPERTY(QString currentTopicId READ currentTopicIdText NOTIFY changed)
    Q_PROPERTY(int pendingIndex READ pendingIndex NOTIFY changed)
    Q_PROPERTY(double headerOpacity READ headerOpacity NOTIFY changed)
    Q_PROPERTY(double avatarScale READ avatarScale NOTIFY changed)
    Q_PROPERTY(double titleOpacity READ titleOpacity NOTIFY changed)
    Q_PROPERTY(bool arrowShown READ arrowShown NOTIFY changed)
    // Raised when a stored display time changed, so the dots are read again.
    Q_PROPERTY(int dotRevision READ dotRevision NOTIFY changed)

public:
    enum TouchStatus { expand, moving, collapsed, Expand = expand, Moving = moving, Collapsed = collapsed };
    Q_ENUM(TouchStatus)
    static constexpr double kMaxHeight = 40;

    explicit SubscribeBarState(QObject *parent = nullptr);

    double dragValue() const { return m_dragValue; }
    // Every change of the value changes the height by the drag rule.
    void setDragValue(double value);
    double topBarHeight() const { return m_height; }
    TouchStatus touchStatus() const { return m_touchStatus; }
    TouchStatus settledStatus() const { return m_settledStatus; }
    int touchStatusValue() const { return m_touchStatus; }
    int settledStatusValue() const { return m_settledStatus; }
    bool isAnimating() const { return m_isAnimating; }
    qint64 currentTopicId() const { return m_currentTopicId; }
    QString currentTopicIdText() const { return QString::number(m_currentTopicId); }
    int pendingIndex() const { return m_pendingIndex; }
    double headerOpacity() const;
    double avatarScale() const { return 0.8 + 0.2 * m_height / kMaxHeight; }
    // h / 40 above 0.5, else 0 (the titles are hidden).
    double titleOpacity() const;
    bool arrowShown() const { return m_height >= 20; }
    int dotRevision() const { return m_dotRevision; }

    // The separation of the bar's own downward drags from upward drags on the pages: the screen
    // height when first read.
    Q_INVOKABLE static double upThreshold();
    static void setUpThresholdForTest(double value);

    // The header grows back to its full height, 2, 4, 6 ... per 20 ms step.
    Q_INVOKABLE void handleExpandAnimation();
    // After a released drag of `displacement` the header keeps moving the same way until it is
    // fully shown or gone.
    Q_INVOKABLE void handlePointerUpAnimation(double displacement);
    // The bar's own drag (from its pointer-down point): only downward, mostly vertical moves of a
    // header that is not fully shown count.
    Q_INVOKABLE bool barDragCounts(double dx, double dy) const;
    Q_INVOKABLE void barDragMove(double dx, double dy);
    Q_INVOKABLE void barDragEnd(double dx, double dy);

    // The page view moved to `index`: the selection follows once the old indicator has faded.
    Q_INVOKABLE void listenPageChanged(int index);
    // End of the fade: reports the tab click, remembers the topic and its newest content time.
    // `topicId` (decimal text, "" for the combined tab) and `displayTime` are those of the tab at
    // `pendingIndex`.
    Q_INVOKABLE void switchToCurrentIndex(const QString &topicId, qint64 displayTime);
    // Whether the tab of the topic (decimal text) shows the new-content dot.
    Q_INVOKABLE bool showDot(const QString &topicId, qint64 displayTime) const;
    // At most 5 characters, else the first 5 and "...".
    Q_INVOKABLE static QString getTopicTitle(const QString &title);

    // One animation step, as the 20 ms timer runs it (tests step it directly).
    Q_INVOKABLE void tick();

Q_SIGNALS:
    void changed();

private:
    void applyChange(double change);

    double m_dragValue = 0;
    double m_height = kMaxHeight;
    TouchStatus m_touchStatus = expand;
    TouchStatus m_settledStatus = expand;
    bool m_isAnimating = false;
    qint64 m_currentTopicId = -1;
    int m_pendingIndex = -1;
    int m_dotRevision = 0;
    enum class Animation { none, expand, pointerUp } m_animation = Animation::none;
    double m_step = 0;
    QTimer m_timer;
};
