#pragma once

#include "model/generated/json/base/json_convert.h"

// The texts with which a feed item is shared. Each value may come under a snake_case key (the old
// field), a camelCase key (the new field) or both; the getters prefer the new one.
struct ShareInfoBean : JsonConvert {
    Q_GADGET
    Q_PROPERTY(QString shareTitle READ shareTitleText)
    Q_PROPERTY(QString shareDesc READ shareDescText)
    Q_PROPERTY(QString shareUrl READ shareUrlText)
    Q_PROPERTY(QString shareContent READ shareContentText)
public:
    LUMO_JSON_RECORD(ShareInfoBean)

    std::optional<QString> oldShareTitle;
    std::optional<QString> newShareTitle;
    std::optional<QString> oldShareDesc;
    std::optional<QString> newShareDesc;
    std::optional<QString> oldShareUrl;
    std::optional<QString> newShareUrl;
    std::optional<QString> oldShareContent;
    std::optional<QString> newShareContent;

    // The new value, else the old one, which is then kept in the new field (so it is written under both keys).
    std::optional<QString> shareTitle();
    std::optional<QString> shareDesc();
    std::optional<QString> shareUrl();
    std::optional<QString> shareContent();

    // Read-only views for QML: the same choice without storing.
    QString shareTitleText() const { return newShareTitle.value_or(oldShareTitle.value_or(QString())); }
    QString shareDescText() const { return newShareDesc.value_or(oldShareDesc.value_or(QString())); }
    QString shareUrlText() const { return newShareUrl.value_or(oldShareUrl.value_or(QString())); }
    QString shareContentText() const { return newShareContent.value_or(oldShareContent.value_or(QString())); }
};
LUMO_JSON_HELPERS(ShareInfoBean, shareInfoBean)
