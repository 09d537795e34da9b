#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

// The flight of one fish: its speed chooses the rise curve, start height, sway and drift.
enum class QZSpeed { hig, mid, slo, hig1 };

// The counting side of the zol reaction over the comment bar's zol button. Each tap counts one
// reaction (up to 100 in one quick sequence), launches a flying fish and is reported: a lone tap
// as 1 after 600 ms, taps less than 600 ms apart as one combo of their number when the sequence
// ends (its 1 s window runs out, a tap comes 600 ms or more later, or the view closes).
class QZAnimationViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The item's reaction count as the bar shows it; counting starts from it.
    Q_PROPERTY(qint64 count READ totalCount WRITE setCount NOTIFY changed)
    Q_PROPERTY(QString feedId MEMBER feedId NOTIFY changed)
    Q_PROPERTY(QString topicId MEMBER topicId NOTIFY changed)
    Q_PROPERTY(int comboCount READ comboCount NOTIFY changed)

public:
    static constexpr int kMaxCombo = 100;

    explicit QZAnimationViewState(QObject *parent = nullptr);
    ~QZAnimationViewState() override;

    qint64 totalCount() const { return _counters->totalCount; }
    void setCount(qint64 count);
    int comboCount() const { return _counters->comboCount; }

    // One tap on the reaction icon.
    Q_INVOKABLE void zolAdd();
    // The view is closing: a pending combo is reported now.
    Q_INVOKABLE void dispose();

    QString feedId;
    QString topicId;
    // Called for each counted reaction (the bar raises the item's count).
    std::function<void()> addAction;

    // Tests run the taps and the 600 ms checks and the combo window on a clock of their own:
    // nothing fires until advanceForTest moves it.
    static void useTestClockForTest(qint64 startMs);
    static void advanceForTest(qint64 ms);
    static void resetForTest();
    // Every report as it is sent (count, combo flag), before the request; for tests.
    static inline std::function<void(const QString &feedId, qint64 count, bool combo)> reportObserver;

Q_SIGNALS:
    void changed();
    void added();
    // A new fish: its picture's file name and its QZSpeed.
    void launch(const QString &image, int speed);

private:
    struct Counters {
        qint64 totalCount = 0;
        int comboCount = 0;
    };

    // Runs `action` after `ms` (on the test clock when one is in use); `guard` ends it early.
    static void schedule(int ms, QObject *guard, std::function<void()> action);
    void showCombo();
    void checkComboNum();
    void addAnimation();
    static void clickAction(const QString &feedId, const QString &topicId);
    static void uploadCombo(const QString &feedId, const QString &topicId, int count);

    // Shared with the pending 600 ms checks, which outlive the view.
    std::shared_ptr<Counters> _counters = std::make_shared<Counters>();
    std::optional<qint64> _lastTapTime;
    // The combo window: a restart or the view's end makes the running one stale.
    int _comboGeneration = 0;
    bool _comboStarted = false;
    bool _disposed = false;
};
