#pragma once

#include "feature/share/share_sdk_utils.h"
#include "model/share/share_bean.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcorotask.h>

// The column count of the share grid: 5, or 4 on a screen exactly 320 wide.
int shareColumns(double screenWidth);
// The height a share sheet needs: title (60, else 20) + grid (180 for more items than columns,
// else 90) + 50 for the divider and the cancel row.
double ShareWidgetHeight(int itemCount, bool showTitle, double screenWidth);
// The tap rule of a cell: counted only more than 1000 ms after the cell's previous tap; every
// tap, counted or not, restarts the wait.
bool shareTapCounts(qint64 &lastTapTime, qint64 now);

// The body of every share sheet: an optional title, a grid of items, a divider and "取消". The
// owner's request factory turns a tapped item into a request, ShareSdkUtils::toShare carries it
// out, and the result goes to the owner's callback; the ordinary sheet also shows the outcome and
// closes, the long-image sheet (it offers "保存图片") leaves both to its owner.
class ShareWidgetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the share sheet and the long-image page")
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)
    Q_PROPERTY(bool showTitle READ showTitle NOTIFY changed)

public:
    using Builder = std::function<QCoro::Task<ShareBean>(SharePlatform)>;

    explicit ShareWidgetState(QObject *parent = nullptr);

    void configure(QList<SharePlatform> platforms, Builder builder, ShareResultCallback callback,
        std::optional<bool> isCollection = std::nullopt);
    // How the sheet closes with a result (the ordinary sheet) and how "取消" closes it.
    void setCloseSheet(std::function<void()> close) { _closeSheet = std::move(close); }
    void setCancel(std::function<void()> cancel) { _cancel = std::move(cancel); }

    // Each item: label, lightIcon, darkIcon, platform (the SharePlatform number).
    QVariantList items() const;
    bool showTitle() const { return !_platforms.contains(SharePlatform::buildImage); }
    const QList<SharePlatform> &platforms() const { return _platforms; }

    Q_INVOKABLE int columnsFor(double screenWidth) const { return shareColumns(screenWidth); }
    Q_INVOKABLE double heightFor(double screenWidth) const
    {
        return ShareWidgetHeight(int(_platforms.size()), showTitle(), screenWidth);
    }

    Q_INVOKABLE void tapItem(int index);
    Q_INVOKABLE void cancel();

    // Tests drive the tap clock.
    static void setClockForTest(std::function<qint64()> clock);

Q_SIGNALS:
    void changed();
    // A counted tap, before its request is built.
    void tapCounted(int platform);
    // A tapped request ended; `reported` false when the action closed the sheet itself.
    void tapFinished(int platform);

private:
    QCoro::Task<void> runTap(SharePlatform platform);

    QList<SharePlatform> _platforms;
    QList<qint64> _lastTapTime;
    Builder _builder;
    ShareResultCallback _callback;
    std::optional<bool> _isCollection;
    std::function<void()> _closeSheet;
    std::function<void()> _cancel;
};
