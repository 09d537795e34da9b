#pragma once

#include <QString>

class QObject;
class VideoPlayerController;

// The client's way to the media library (AppMedia, next to App), loaded with the first video played
// instead of at start.
class MediaModule
{
public:
    // A new player of `url`, or null when the library cannot be loaded (said once in the log).
    static VideoPlayerController *createPlayer(const QString &url, QObject *parent);
};
