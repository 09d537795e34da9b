#pragma once

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QQmlEngine;
class QJSEngine;
class QZVideoPlayStateControl;
class VideoWakeLock;

// Lets at most one video play in the whole application and keeps the screen awake while one does.
// The inline players and the detail page's player register here; the main tabs and the navigator
// call stopPlay when the user leaves the page.
class QZVideoManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int playCount READ playCount NOTIFY playSetChanged)
    Q_PROPERTY(bool wakeLockOn READ wakeLockOn NOTIFY playSetChanged)

public:
    static QZVideoManager *instance();
    static QZVideoManager *create(QQmlEngine *, QJSEngine *);

    // Pauses every other item, starts this one's player (when it has one) and keeps the screen on.
    void addPlay(QZVideoPlayStateControl *item);
    // Forgets the item; with nothing left to play the screen may sleep again.
    void removePlay(QZVideoPlayStateControl *item);
    // Pauses every item (an item still preparing goes back to its cover) and forgets them all.
    Q_INVOKABLE void stopPlay(bool needDisableWakelock = true);

    bool contains(QZVideoPlayStateControl *item) const { return _playSet.contains(item); }
    int playCount() const { return int(_playSet.size()); }
    bool wakeLockOn() const { return _wakeLockOn; }

    // Tests: replace the wake lock (nullptr restores the platform's) and start from an empty set.
    static void setWakeLockForTest(std::unique_ptr<VideoWakeLock> lock);
    static void resetForTest();

Q_SIGNALS:
    void playSetChanged();

private:
    QZVideoManager();
    ~QZVideoManager() override;
    // The lock is taken and given back once per playing stretch, so the host holds one inhibition.
    void enableWakeLock();
    void disableWakeLock();

    static QZVideoManager *_instance;
    QList<QZVideoPlayStateControl *> _playSet; // insertion order, no duplicates
    std::unique_ptr<VideoWakeLock> _wakeLock;
    bool _wakeLockOn = false;
};
