#pragma once

#include <QString>
#include <QVariantList>
#include <functional>

// What the page bridge needs of the navigator, installed by the shell at start-up. Until then
// nothing opens and the call is logged.
struct WebHooks {
    // Pushes the one-image preview route with this address.
    static inline std::function<void(const QString &url)> openPreviewImage;
    // Pushes the full-screen gallery on `images` (maps with "url", "width", "height") at `index`.
    static inline std::function<void(const QVariantList &images, int index)> openGallery;

    static void reset()
    {
        openPreviewImage = nullptr;
        openGallery = nullptr;
    }
};

// A page of the embedded browser reported a selection; nothing listens yet.
struct SelectEvent {
};
