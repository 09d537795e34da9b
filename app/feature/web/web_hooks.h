#pragma once

#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

// What a web page shown in the embedded browser asks for a sheet to share.
struct WebShareLinkRequest {
    QString title;
    QString text; // the description, also the text for platforms that take a short text
    QString url;
    std::optional<QString> thumbUrl;
    std::optional<QString> activityId;
};

// What the page bridge needs of the navigator and the share sheet, installed by the shell (and the
// sharing feature) at start-up. Until then nothing opens and the call is logged.
struct WebHooks {
    // Pushes the one-image preview route with this address.
    static inline std::function<void(const QString &url)> openPreviewImage;
    // Pushes the full-screen gallery on `images` (maps with "url", "width", "height") at `index`.
    static inline std::function<void(const QVariantList &images, int index)> openGallery;
    // Opens the share sheet for a link; `done` is told the channel the user chose ("" when the
    // sheet closed without one) and the result (absent when there was none).
    static inline std::function<void(
        WebShareLinkRequest request, std::function<void(const QString &channel, std::optional<bool> result)> done)>
        shareLink;

    static void reset()
    {
        openPreviewImage = nullptr;
        openGallery = nullptr;
        shareLink = nullptr;
    }
};

// A page of the embedded browser reported a selection; nothing listens yet.
struct SelectEvent {
};
