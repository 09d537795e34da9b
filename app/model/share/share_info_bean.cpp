/*
 * Ties each share text to its two JSON keys and resolves each pair to one value. The getters are
 * not const because a read may fill the new field and so change what is written later.
 */
#include "model/share/share_info_bean.h"

#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(ShareInfoBean, shareInfoBean,
    jsonField("share_title", &ShareInfoBean::oldShareTitle),
    jsonField("shareTitle", &ShareInfoBean::newShareTitle),
    jsonField("share_desc", &ShareInfoBean::oldShareDesc),
    jsonField("shareDesc", &ShareInfoBean::newShareDesc),
    jsonField("share_url", &ShareInfoBean::oldShareUrl),
    jsonField("shareUrl", &ShareInfoBean::newShareUrl),
    jsonField("share_content", &ShareInfoBean::oldShareContent),
    jsonField("shareContent", &ShareInfoBean::newShareContent))
// clang-format on

std::optional<QString> ShareInfoBean::shareTitle()
{
    // With only `share_title` received as "A", this returns "A" and `newShareTitle` holds it from
    // then on.
    return preferNewField(newShareTitle, oldShareTitle);
}
std::optional<QString> ShareInfoBean::shareDesc()
{
    return preferNewField(newShareDesc, oldShareDesc);
}
std::optional<QString> ShareInfoBean::shareUrl()
{
    return preferNewField(newShareUrl, oldShareUrl);
}
std::optional<QString> ShareInfoBean::shareContent()
{
    return preferNewField(newShareContent, oldShareContent);
}
