#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// Tells the picture loader where an image element shows its address, so that the pictures on
// screen are decoded before those of pages that are hidden (a tab not chosen, a page under
// another) or out of view (scrolled away, beside the page shown). Made inside the image element,
// whose parent it takes:
//     Image { id: image; NetworkImageElement { url: image.url } }
// Lives on the UI thread, where the loader asks.
class NetworkImageElement : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)

public:
    // Smaller comes first.
    enum Place {
        OnScreen = 0,
        // In a window shown, but outside the window, clipped away by what holds it, or under a
        // transparent item.
        OutOfView = 1,
        // Hidden itself or by what holds it, or in a window not shown.
        Hidden = 2,
    };

    explicit NetworkImageElement(QObject *parent = nullptr);
    ~NetworkImageElement() override;

    QString url() const { return m_url; }
    void setUrl(const QString &url);

    void classBegin() override { }
    void componentComplete() override;

    // Where `item` (an image element) shows its picture. Its own visibility and opacity are left
    // out: an element is often hidden until its picture is ready (a placeholder shows meanwhile),
    // or drawn through an effect.
    static Place placeOf(const QQuickItem *item);
    // The best place among the elements that show `url`; on screen when none is known (a picture
    // asked for by other means, a page's rich text).
    static Place placeOf(const QString &url);
    // For the log.
    static const char *placeName(const QString &url);

Q_SIGNALS:
    void urlChanged();

private:
    void enter();
    void leave();

    QString m_url;
    QPointer<QQuickItem> m_item;
    bool m_entered = false;
};
