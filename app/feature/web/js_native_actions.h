#pragma once

#include "feature/web/js_bridge.h"

#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>

// The page bridge's actions. Each reads its parameters by the rules of the bridge's records: a
// value of the wrong kind throws and the call is dropped.

// "share": a link opens the share sheet and answers with the chosen channel; any other kind goes
// to the topmost detail page (ShareJsEvent).
class ShareNativeAction : public JsCallNativeAction
{
public:
    void exec(JsCall call) override;
};

// "previewImagePage": the one-image preview of an http(s) address.
class PreviewImgNativeAction : public JsCallNativeAction
{
public:
    void exec(JsCall call) override;
};

// "onSelect": fires SelectEvent.
class SelectAction : public JsCallNativeAction
{
public:
    void exec(JsCall call) override;
};

// "collection": behind the login sheet, adds or removes a favourite, shows the toast and fires
// CollectionEvent on success.
class CollectionAction : public JsCallNativeAction
{
public:
    void exec(JsCall call) override;

    struct Params {
        std::optional<qint64> feedId;
        std::optional<bool> isCollection;
        qint64 collectionCount = 0;
    };
    // Throws on a missing count or a value of the wrong kind; a feed id that is not a number is
    // left absent.
    static Params read(const nlohmann::ordered_json &params);
};

// "getInfo": session, user and device facts, for pages of the service's own web host only.
class GetInfoAction : public JsCallNativeAction
{
public:
    void exec(JsCall call) override;

    // Whether the page at `url` may receive the user's facts: an https address whose whole host is
    // the service's web host (letter case ignored).
    static bool isServicePage(const QUrl &url);
    // The answer's map for the current session, with `networkEnv` as given.
    static nlohmann::ordered_json collect(const QString &networkEnv);
};

// "previewImagesPage": the full-screen gallery on the page's images.
class PreviewImgsNativeAction : public JsCallNativeAction
{
public:
    void exec(JsCall call) override;

    // The images as the gallery takes them (maps with "url", "width", "height"); entries without an
    // http(s) address are left out. Throws when "i" is missing or not an integer.
    static QVariantList images(const nlohmann::ordered_json &params, int *index);
};

// Reads an integer given as a JSON number or as decimal text; throws for any other kind.
qint64 bridgeInteger(const nlohmann::ordered_json &value, const char *key);
// A text or absent; throws for any other kind.
std::optional<QString> bridgeText(const nlohmann::ordered_json &object, const char *key);
