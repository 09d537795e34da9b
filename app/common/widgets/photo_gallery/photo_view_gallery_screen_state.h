#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QVariantAnimation;

// The full-screen picture viewer's state: which page shows, the vertical drag that closes the
// viewer, the per-page zoom flags that decide whether a vertical drag belongs to the picture, and
// saving the current picture. The QML screen feeds it pointer, key, wheel and zoom events.
class PhotoViewGalleryScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList images READ images NOTIFY imagesChanged)
    Q_PROPERTY(int count READ count NOTIFY imagesChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QString currentUrl READ currentUrl NOTIFY currentIndexChanged)
    Q_PROPERTY(QString pageLabel READ pageLabel NOTIFY currentIndexChanged)
    Q_PROPERTY(bool showPageLabel READ showPageLabel NOTIFY imagesChanged)
    Q_PROPERTY(qreal dragOffset READ dragOffset NOTIFY dragOffsetChanged)
    Q_PROPERTY(bool closeFlag READ closeFlag NOTIFY dragOffsetChanged)
    // The view's size decides which pictures count as long.
    Q_PROPERTY(qreal viewWidth MEMBER m_viewWidth NOTIFY viewSizeChanged)
    Q_PROPERTY(qreal viewHeight MEMBER m_viewHeight NOTIFY viewSizeChanged)
    // The desktop's double-click time: a click closes the viewer only once it has passed without
    // a second click, which makes a double click (a zoom).
    Q_PROPERTY(int doubleClickInterval READ doubleClickInterval CONSTANT)

public:
    // How far the pages must be dragged before a release closes the viewer.
    static constexpr qreal kCloseDistance = 100;
    static constexpr int kSpringBackMs = 200;

    explicit PhotoViewGalleryScreenState(QObject *parent = nullptr);
    ~PhotoViewGalleryScreenState() override;

    // Pictures as maps with "url", "width" and "height". The list may come from a web page: entries
    // without an address are dropped, sizes that are not positive numbers become 0, and the index
    // is clamped into the list.
    Q_INVOKABLE void open(const QVariantList &images, int index);

    QVariantList images() const { return m_images; }
    int count() const { return int(m_images.size()); }
    int currentIndex() const { return m_index; }
    QString currentUrl() const;
    QString pageLabel() const;
    bool showPageLabel() const { return m_images.size() > 1; }
    qreal dragOffset() const { return m_dragOffset; }
    bool closeFlag() const { return m_close; }
    static int doubleClickInterval();

    // Taller in proportion than the view: it opens filling the width at its top, and vertical
    // drags on it move the picture rather than the pages.
    Q_INVOKABLE bool isLongImage(int index) const;
    // The box picture `index` takes in a view of the given size at its start scale: a long
    // picture fills the width, any other fits inside. Its proportions are those of the picture as
    // decoded (`decoded`) once known, which the stretched image must keep, else the size the list
    // gave; with neither, the whole view. Whether it is long follows the list's size, as the
    // zoomed flag does.
    Q_INVOKABLE QSizeF fittedSize(int index, qreal viewWidth, qreal viewHeight, QSizeF decoded = {}) const;
    Q_INVOKABLE bool isZoomed(int index) const;
    // The source size of picture `index`, in the view's units (Qt Quick asks for it times the
    // screen's pixel ratio `devicePixelRatio`), shown in a view of the given size at `zoom` times
    // its start scale: the box it takes on screen (the whole view when its size is not known), the
    // zoom taken in doublings so that a pinch does not decode it again at every step, and never
    // more device pixels than a quarter of the bound on decoded pictures allows, so that one
    // picture leaves room for the others (past that the zoom enlarges the pixels).
    Q_INVOKABLE QSize decodeSize(
        int index, qreal viewWidth, qreal viewHeight, qreal zoom, qreal devicePixelRatio) const;

    Q_INVOKABLE void jumpToNext();
    Q_INVOKABLE void jumpToPrevious();
    // The page the pager settled on after a swipe.
    Q_INVOKABLE void pageChanged(int index);
    // Arrow keys page; auto-repeats are ignored so one press moves one page. Escape closes.
    Q_INVOKABLE bool keyPressed(int key, bool autoRepeat);
    // Positive: scrolled down (towards the next picture).
    Q_INVOKABLE void wheelScrolled(qreal deltaY);

    // The zoomable picture reports whether it is zoomed in; ignored while a vertical drag moves
    // the pages.
    Q_INVOKABLE void scaleStateChanged(bool zoomedIn);
    // A zoom or pan gesture ended with the picture at this vertical position.
    Q_INVOKABLE void gestureEnded(qreal imageY);

    Q_INVOKABLE void pointerDown(int id, qreal x, qreal y);
    Q_INVOKABLE void pointerMove(int id, qreal x, qreal y);
    Q_INVOKABLE void pointerUpOrCancel(int id, qreal x, qreal y);

    Q_INVOKABLE void back();
    // Saves the current picture to the Downloads folder; a toast tells where on success.
    Q_INVOKABLE void downloadImg();

    // Whether the spring-back animation runs (for tests).
    bool springingBack() const;

Q_SIGNALS:
    void imagesChanged();
    void currentIndexChanged();
    void dragOffsetChanged();
    void viewSizeChanged();
    // The pager must show this page (without animation).
    void jumpRequested(int index);
    void closeRequested();
    // The save ended: the file's path, or empty when it failed.
    void saveFinished(const QString &path);

private:
    QSizeF listedSize(int index) const;

    struct PageFlags {
        bool zoomed = false;
        bool firstTouch = true;
    };
    PageFlags &flagsFor(int index);
    void setCurrent(int index);
    void setDragOffset(qreal offset);
    void springBack();

    QVariantList m_images;
    int m_index = 0;
    qreal m_viewWidth = 0;
    qreal m_viewHeight = 0;

    QSet<int> m_pointers;
    qreal m_startX = 0;
    qreal m_startY = 0;
    qreal m_lastX = 0;
    qreal m_lastY = 0;
    qreal m_dragOffset = 0;
    bool m_close = false;
    bool m_verticalDrag = false;
    QHash<int, PageFlags> m_pages;
    qreal m_lastImageY = 0;
    QPointer<QVariantAnimation> m_springBack;
};
