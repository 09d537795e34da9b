#pragma once

#include "model/share/pic_share_info.h"
#include "model/share/share_bean.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

class ShareWidgetState;
class QZRouteResult;

// The event-topic long image: a picture of the topic's timeline (title, date, at most ten entries,
// decorations and the service's QR code) previewed above a share sheet that saves it. The picture
// is captured once, on the first tap that needs it, into the image file cache; each save writes a
// new PNG file into the Downloads folder.
class LongImagePageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by LongImagePageState::open")
    Q_MOC_INCLUDE("feature/share/share_widget_state.h")
    Q_PROPERTY(QString topicTitle READ topicTitle CONSTANT)
    Q_PROPERTY(QString formatTime READ formatTime CONSTANT)
    // Each entry: time, text, tags, first.
    Q_PROPERTY(QVariantList entries READ entries CONSTANT)
    Q_PROPERTY(bool showHint READ showHint CONSTANT)
    Q_PROPERTY(QString qrcodeUrl READ qrcodeUrl CONSTANT)
    // Four decorations: source, shown, offset.
    Q_PROPERTY(QVariantList decorations READ decorations CONSTANT)
    Q_PROPERTY(ShareWidgetState *shareState READ shareState CONSTANT)
    // The picture's root item, captured on the first save.
    Q_PROPERTY(QQuickItem *picture READ picture WRITE setPicture NOTIFY pictureChanged)
    Q_PROPERTY(QString imagePath READ imagePath NOTIFY imagePathChanged)
    Q_PROPERTY(int pictureWidth READ pictureWidth CONSTANT)

public:
    static constexpr int kMaxEntries = 10;
    // The picture is laid out for the phone screen it is shared to, whatever the window's width;
    // its height follows its content.
    static constexpr int kPictureWidth = 375;

    explicit LongImagePageState(PicShareInfo info, QObject *parent = nullptr);

    // Shows the page over `context`'s window as a sheet as high as the pages' area (below the
    // desktop title bar); null without a window.
    static QZRouteResult *open(QObject *context, PicShareInfo info);

    // Whether decoration `index` (0..3) shows over a card of `entryCount` entries.
    static bool decorationShown(int index, int entryCount);
    // The decoration assets in a random order and their random offsets.
    static QStringList drawDecorationImages(const std::function<int(int bound)> &random);
    static QList<int> drawDecorationOffsets(const std::function<int(int bound)> &random);

    // A decoration's size on the card.
    static constexpr qreal kDecorationWidth = 56;
    static constexpr qreal kDecorationHeight = 40;
    // Where a decoration of `preferred`'s size goes so that it covers none of `obstacles` (the
    // card's texts and timeline dots, the decorations placed before it) and stays in `bounds`:
    // `preferred` when it is free, else the free spot nearest to it; a null rectangle when none is.
    static QRectF freeSpot(const QRectF &preferred, const QList<QRectF> &obstacles, const QRectF &bounds);
    // The four decorations' frames over a card of `cardSize` whose texts and dots take `taken`
    // (rectangles in the card's coordinates): each at its own anchor (offset by its draw) unless
    // that covers text, then at the nearest free spot on the card or its margin of `margin`
    // around it; a null rectangle for one not shown or without room.
    Q_INVOKABLE QVariantList placeDecorations(const QSizeF &cardSize, const QVariantList &taken, qreal margin) const;
    // One decoration drawn over `drawn` (its drawing's bounds) where it covers none of `taken`
    // and stays in `bounds`: as `freeSpot`, for the header's drawing.
    Q_INVOKABLE QRectF placeDecoration(const QRectF &drawn, const QVariantList &taken, const QRectF &bounds) const;

    QString topicTitle() const;
    QString formatTime() const { return _info.formatTime(); }
    QVariantList entries() const { return _entries; }
    bool showHint() const { return _entries.size() == kMaxEntries; }
    QString qrcodeUrl() const { return _info.qrcodeUrl.value_or(QString()); }
    QVariantList decorations() const;
    ShareWidgetState *shareState() const { return _shareState; }
    QQuickItem *picture() const { return _picture; }
    void setPicture(QQuickItem *item);
    QString imagePath() const { return _imagePath.value_or(QString()); }
    int pictureWidth() const { return kPictureWidth; }

    // Called with "", absent when the page closes; set by `open`.
    void setClose(std::function<void()> close) { _close = std::move(close); }

    // Tests: the clock of file names and cache keys, in milliseconds.
    static void setClockForTest(std::function<qint64()> clock);
    // Tests: the draw of the decorations' order and offsets (a value below `bound`); empty: random.
    static void setRandomForTest(std::function<int(int bound)> random);

Q_SIGNALS:
    void pictureChanged();
    void imagePathChanged();
    // A save ended: the written file, or empty when nothing was written.
    void saveFinished(const QString &path);

private:
    QCoro::Task<ShareBean> buildBean(SharePlatform platform);
    QCoro::Task<QByteArray> capture();
    void onResult(const QString &subChannelId, std::optional<bool> result);
    void save();

    PicShareInfo _info;
    QVariantList _entries;
    QStringList _decorationImages;
    QList<int> _decorationOffsets;
    ShareWidgetState *_shareState = nullptr;
    QPointer<QQuickItem> _picture;
    std::optional<QString> _imagePath;
    std::function<void()> _close;
};
