#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcorotask.h>

// The one-image preview of a web page's picture: saving it into the Downloads folder. The picture
// is fetched once per address and kept for later saves: an animated one as a file, any other as
// bytes.
class PreviewImgPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    // How long the percentage box stays over the page when a save starts.
    static constexpr int kLoadingMs = 600;

    explicit PreviewImgPageState(QObject *parent = nullptr);
    ~PreviewImgPageState() override;

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    bool busy() const { return m_busy; }

    // An address counts as an animated picture when its lower-case form contains "gif".
    static bool isGif(const QString &url);

    // The download icon: permission, the loading box, fetch when needed, save, toast.
    Q_INVOKABLE void downloadImg(QObject *context);

Q_SIGNALS:
    void urlChanged();
    void busyChanged();
    // The save ended: the saved file's path, or empty when nothing was saved.
    void saveFinished(const QString &path);

private:
    QCoro::Task<void> updateImageData();
    QCoro::Task<void> save(QPointer<QObject> context);

    QString m_url;
    std::optional<QString> m_gifFile;
    std::optional<QByteArray> m_bytes;
    bool m_busy = false;
    int m_fetches = 0;
};
