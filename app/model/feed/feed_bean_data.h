#pragma once

#include "common/utils/current_page.h"
#include "model/feed/feed_bean_data_parts.h"
#include "model/feed/feed_media.h"
#include "model/generated/json/base/json_convert.h"
#include "model/share/share_info_bean.h"

#include <QVariantList>

struct TopicBeanData;

// One feed item: an article, picture post or video, as every feed list and the item detail send it,
// and the row of the local read history. Many values come under a snake_case key (the old field) and a
// camelCase key (the new field); the combined getters prefer the new one and keep the old value in the
// new field once read, so a record written after display carries both keys.
struct FeedBeanData : JsonConvert {
    Q_GADGET
    Q_PROPERTY(qint64 id READ idValue)
    Q_PROPERTY(QString title READ titleText)
    Q_PROPERTY(QString text READ textText)
    Q_PROPERTY(QString url READ urlText)
    Q_PROPERTY(int contentType READ contentTypeValue)
    Q_PROPERTY(bool isPureText READ isPureText)
    Q_PROPERTY(bool isPic READ isPic)
    Q_PROPERTY(bool isVideo READ isVideo)
    Q_PROPERTY(bool isVideoDetail READ isVideoDetail)
    Q_PROPERTY(bool isSubscribeShowBigVideoStyle READ isSubscribeShowBigVideoStyle)
    Q_PROPERTY(QString displayUrl READ displayUrlText)
    Q_PROPERTY(QVariantList images READ imageList)
    Q_PROPERTY(QVariantList videos READ videoList)
    Q_PROPERTY(QVariantList tags READ tagList)
    Q_PROPERTY(QVariant topic READ topicValue)
    Q_PROPERTY(QVariant source READ sourceValue)
    Q_PROPERTY(qint64 zols READ zolsValue)
    Q_PROPERTY(qint64 commentNum READ commentNumValue)
    Q_PROPERTY(qint64 collectedNum READ collectedNumValue)
    Q_PROPERTY(bool isCollected READ isCollectedValue)
    Q_PROPERTY(bool isLocalRead READ isLocalReadValue)
    Q_PROPERTY(QString formatShowTimeInCurrentPage READ formatShowTimeInCurrentPage)
    Q_PROPERTY(QString formatEventDayHourMinuteTime READ formatEventDayHourMinuteTime)
    Q_PROPERTY(QString zolShow READ zolShow)
    Q_PROPERTY(QString commentShow READ commentShow)
    Q_PROPERTY(QString collectShow READ collectShow)
public:
    LUMO_JSON_RECORD(FeedBeanData)
    // The id that keys the one shared instance of the item.
    static constexpr std::string_view kSharedIdKey = "id";

    // The fields the read history rebuilds a record from, by name:
    // FeedBeanData({ .id = 5, .title = u"..."_s, .isLocalRead = true }). Every other field starts
    // without a value and the page kind at defaultPage.
    struct Args {
        std::optional<FeedBeanDataTopic> topic;
        std::optional<FeedBeanDataSource> source;
        std::optional<qint64> id;
        std::optional<QString> newIdStr;
        std::optional<QString> title;
        std::optional<QString> text;
        std::optional<std::vector<FeedBeanDataImage>> images;
        std::optional<std::vector<FeedBeanDataVideo>> videos;
        std::optional<QString> url;
        std::optional<qint64> type;
        std::optional<qint64> oldContentType;
        std::optional<qint64> newContentType;
        std::optional<qint64> oldLikeType;
        std::optional<qint64> newLikeType;
        std::optional<qint64> oldReadType;
        std::optional<qint64> newReadType;
        std::optional<qint64> oldReadCount;
        std::optional<qint64> newReadCount;
        std::optional<qint64> pushTimeOld;
        std::optional<qint64> pushTimeNew;
        std::optional<qint64> isReadOld;
        std::optional<qint64> isReadNew;
        std::optional<qint64> readTimeOld;
        std::optional<qint64> readTimeNew;
        std::optional<QString> shareUrlOld;
        std::optional<QString> shareUrlNew;
        std::optional<qint64> zols;
        std::optional<bool> isLocalRead = false;
        std::optional<IntList> renderStyles;
        std::optional<IntList> render_styles;
    };
    FeedBeanData() = default;
    explicit FeedBeanData(Args args);

    std::optional<FeedBeanDataTopic> topic;
    std::optional<FeedBeanDataSource> source;
    std::optional<qint64> id;
    std::optional<QString> idStr;
    std::optional<QString> newIdStr;
    std::optional<QString> title;
    std::optional<QString> text;
    std::optional<std::vector<FeedBeanDataImage>> images;
    std::optional<std::vector<FeedBeanDataVideo>> videos;
    std::optional<QString> url;
    std::optional<qint64> type;
    std::optional<IntList> renderStyles;
    std::optional<IntList> render_styles;
    std::optional<qint64> oldContentType;
    std::optional<qint64> newContentType;
    std::optional<qint64> oldLikeType;
    std::optional<qint64> newLikeType;
    std::optional<qint64> oldReadType;
    std::optional<qint64> newReadType;
    std::optional<qint64> displayTime;
    std::optional<qint64> oldReadCount;
    std::optional<qint64> newReadCount;
    std::optional<qint64> pushTimeOld;
    std::optional<qint64> pushTimeNew;
    std::optional<qint64> isReadOld;
    std::optional<qint64> isReadNew;
    std::optional<qint64> readTimeOld;
    std::optional<qint64> readTimeNew;
    std::optional<QString> shareUrlOld;
    std::optional<QString> shareUrlNew;
    std::optional<std::vector<FeedTagData>> tags;
    std::optional<QString> highlightFieldOld;
    std::optional<QString> highlightFieldNew;
    std::optional<qint64> zols;
    std::optional<QString> highlightStyleOld;
    std::optional<QString> highlightStyleNew;
    std::optional<QString> originalUrlOld;
    std::optional<QString> originalUrlNew;
    std::optional<ShareInfoBean> shareInfoOld;
    std::optional<ShareInfoBean> shareInfoNew;
    std::optional<qint64> collectedNumOld;
    std::optional<qint64> collectedNumNew;
    std::optional<bool> isCollectedOld;
    std::optional<bool> isCollectedNew;
    std::optional<qint64> commentNumOld;
    std::optional<qint64> commentNumNew;
    std::optional<std::vector<TopicBeanData>> topics;
    std::optional<QString> desc;
    std::optional<FeedLoadmoreParams> params;
    std::optional<QString> scheme;
    std::optional<QString> icon;
    std::optional<qint64> kind;
    std::optional<std::vector<FeedBeanData>> feeds;
    // Opened on this device: false for a new record, absent when the read history's column is NULL.
    std::optional<bool> isLocalRead = false;

    // Local: the kind of list that shows the item (set by that list); never read or written as JSON.
    CurrentPage currentPage = CurrentPage::defaultPage;

    // Local display texts, kept once made (the time texts) or as last made (the count texts).
    std::optional<QString> memoShowTime;
    std::optional<QString> memoEventTime;
    std::optional<QString> memoZolShow;
    std::optional<QString> memoCommentShow;
    std::optional<QString> memoCollectShow;

    // Combined getters: the new field, else the old value stored into the new field.
    std::optional<qint64> contentType() { return preferNewField(newContentType, oldContentType); }
    std::optional<qint64> pushTime() { return preferNewField(pushTimeNew, pushTimeOld); }
    std::optional<qint64> readCount() { return preferNewField(newReadCount, oldReadCount); }
    std::optional<qint64> collectedNum() { return preferNewField(collectedNumNew, collectedNumOld); }
    std::optional<qint64> commentNum() { return preferNewField(commentNumNew, commentNumOld); }
    std::optional<bool> isCollected() { return preferNewField(isCollectedNew, isCollectedOld); }
    // A reference, so that the share texts' own getters update the record itself.
    std::optional<ShareInfoBean> &shareInfo() { return preferNewField(shareInfoNew, shareInfoOld); }
    std::optional<QString> originalUrl() { return preferNewField(originalUrlNew, originalUrlOld); }
    std::optional<QString> highlightStyle() { return preferNewField(highlightStyleNew, highlightStyleOld); }
    // Render styles with unreadable elements skipped.
    std::optional<QList<qint64>> renders();

    // Setters that write both fields of a pair.
    void setCollectedNum(std::optional<qint64> value) { collectedNumOld = collectedNumNew = value; }
    void setCommentNum(std::optional<qint64> value) { commentNumOld = commentNumNew = value; }
    void setReadCount(std::optional<qint64> value) { oldReadCount = newReadCount = value; }
    void setReadTime(std::optional<qint64> value) { readTimeOld = readTimeNew = value; }
    void setIsCollected(std::optional<bool> value) { isCollectedOld = isCollectedNew = value; }
    void setRenderStyles(std::optional<IntList> value) { renderStyles = render_styles = std::move(value); }
    // Marks the item read on this device.
    void setIsFeedRead(bool read) { isLocalRead = read; }
    bool isLocalReadValue() const { return isLocalRead.value_or(false); }

    // Copies each new field into its old field (also an absent one) for the eight pairs that the
    // topic-manager task list aligns.
    void updateFeedNewToOld();

    bool isPureText() const { return peekContentType() == 0; }
    bool isPic() const { return peekContentType() == 1; }
    bool isVideo() const { return peekContentType() == 2; }
    bool isVideoDetail() const;
    bool isSubscribeShowBigVideoStyle() const { return type == 1 || peekContentType() == 2; }
    // Cover picture: first image's thumbnail or url for pictures, first video's cover for videos.
    QString displayUrl();

    // The time text of the list showing the item: the display time on a topic page or the home
    // subscription feed, else the push time. Made at the first call and kept, even if the page kind
    // or the times change afterwards; empty while there is no time.
    QString formatShowTimeInCurrentPage();
    // The relative time text of the display time, made at the first call and kept.
    QString formatEventDayHourMinuteTime();
    // Count texts ("1.2万"), made anew on every call; empty without a count.
    QString zolShow();
    QString commentShow();
    QString collectShow();

    // Read-only views for QML (the same choices as the getters, without storing).
    qint64 idValue() const { return id.value_or(0); }
    QString titleText() const { return title.value_or(QString()); }
    QString textText() const { return text.value_or(QString()); }
    QString urlText() const { return url.value_or(QString()); }
    int contentTypeValue() const { return int(peekContentType().value_or(-1)); }
    QString displayUrlText() const;
    QVariantList imageList() const;
    QVariantList videoList() const;
    QVariantList tagList() const;
    QVariant topicValue() const;
    QVariant sourceValue() const;
    qint64 zolsValue() const { return zols.value_or(0); }
    qint64 commentNumValue() const { return commentNumNew.value_or(commentNumOld.value_or(0)); }
    qint64 collectedNumValue() const { return collectedNumNew.value_or(collectedNumOld.value_or(0)); }
    bool isCollectedValue() const { return isCollectedNew.value_or(isCollectedOld.value_or(false)); }

private:
    std::optional<qint64> peekContentType() const { return newContentType ? newContentType : oldContentType; }
};
LUMO_JSON_HELPERS(FeedBeanData, feedBeanData)

// A topic holds feed items and a feed item holds topics: both headers complete each other.
#include "model/topic/topic_bean_data.h"
