#pragma once

#include "model/share/share_platform.h"

// One share request, filled by the sharing feature and handed to a share platform. Not a record
// kind: it has no JSON form. The fields that nothing sets stay absent and show only in the text form.
struct ShareBean {
    std::optional<SharePlatform> sharePlatform;
    std::optional<QString> content;
    std::optional<bool> hasVideo;
    std::optional<QString> desc;
    std::optional<QString> userId;
    std::optional<QString> shareTitle;
    std::optional<QString> userName;
    std::optional<QString> pic; // address of the thumbnail
    QString url;
    std::optional<QString> atUser;
    std::optional<QString> miniName;
    std::optional<QString> miniPath;
    std::optional<QString> extraLinkParams;
    std::optional<ShareTrackItem> shareTrackItem;
    std::optional<QString> imagePath; // the local file of a generated long picture
    bool isJsCallNative = false;
    std::optional<qint64> feedId; // for the favourite action
    std::optional<bool> isCollection;

    // For log lines: the first fifteen fields without the local image path.
    QString toString() const;
};
