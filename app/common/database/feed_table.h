#pragma once

#include <QLatin1StringView>
#include <array>

// The read-history table at schema version 4.
namespace FeedTable {

inline constexpr int kSchemaVersion = 4;

inline constexpr QLatin1StringView kCreateStatement(
    "CREATE TABLE IF NOT EXISTS `FeedBeanData` (`topic` TEXT, `source` TEXT, `id` INTEGER, `idStr` TEXT, "
    "`newIdStr` TEXT, `title` TEXT, `text` TEXT, `images` TEXT, `videos` TEXT, `url` TEXT, `type` INTEGER, "
    "`renderStyles` TEXT, `render_styles` TEXT, `contentType` INTEGER, `newContentType` INTEGER, `likeType` "
    "INTEGER, `newLikeType` INTEGER, `readType` INTEGER, `newReadType` INTEGER, `readCount` INTEGER, "
    "`newReadCount` INTEGER, `pushTime` INTEGER, `pushTimeNew` INTEGER, `isRead` INTEGER, `isReadNew` INTEGER, "
    "`readTime` INTEGER, `readTimeNew` INTEGER, `shareUrl` TEXT, `shareUrlNew` TEXT, `zols` INTEGER, "
    "`isLocalRead` INTEGER, PRIMARY KEY (`id`))");

// The 31 columns in the order of the CREATE statement; the DAO writes them in this order and reads by name.
inline constexpr std::array<const char *, 31> kColumns { "topic", "source", "id", "idStr", "newIdStr", "title", "text",
    "images", "videos", "url", "type", "renderStyles", "render_styles", "contentType", "newContentType", "likeType",
    "newLikeType", "readType", "newReadType", "readCount", "newReadCount", "pushTime", "pushTimeNew", "isRead",
    "isReadNew", "readTime", "readTimeNew", "shareUrl", "shareUrlNew", "zols", "isLocalRead" };

} // namespace FeedTable
