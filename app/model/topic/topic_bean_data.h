/*
 * Holds one topic as optional fields, so that a value that never came stays distinct from 0, false
 * or empty text. Values with two spellings live in Old and New pairs: the setters write both
 * halves, the non-const getters pick one and may fill New, and the const ...Value methods make the
 * same choice without changing the record. QML reads only through the const methods, which replace
 * absent values with plain defaults. The small structs above the topic are the parts nested in it.
 */
#pragma once

#include "model/comment/topic_comment_bean.h"
#include "model/generated/json/base/json_convert.h"
#include "model/user/user_info.h"

// Only declared here, since the topic holds feed items merely as vector elements. The full type
// comes with the include at the bottom, so inline code in this header must not touch the elements.
struct FeedBeanData;

// The creator of a topic.
struct TopicCreator : JsonConvert {
    // Q_GADGET lets QML read the properties of this plain value type, and it ends in private
    // access, hence the "public:" after the properties. The properties have no change signals, so
    // QML does not notice later edits by itself.
    Q_GADGET
    Q_PROPERTY(qint64 userId READ userIdValue)
    Q_PROPERTY(QString username READ usernameText)
public:
    LUMO_JSON_RECORD(TopicCreator)
    // Which user it is, for the merge: another user id is another creator.
    static const std::optional<qint64> &identityOf(const TopicCreator &r) { return r.userId; }

    std::optional<qint64> userId;
    std::optional<QString> username;

    // An absent user id reads as 0 here; code that must tell the two apart has to look at the
    // field.
    qint64 userIdValue() const { return userId.value_or(0); }
    QString usernameText() const { return username.value_or(QString()); }
};
LUMO_JSON_HELPERS(TopicCreator, topicCreator)

// A link to the topic's mini program on a messaging platform.
struct SubjectMiniProgram : JsonConvert {
    LUMO_JSON_RECORD(SubjectMiniProgram)

    std::optional<QString> id;
    std::optional<QString> path;
    std::optional<QString> icon;
};
LUMO_JSON_HELPERS(SubjectMiniProgram, subjectMiniProgram)

// One content source of a topic. Its "status" is text, unlike most statuses.
struct TopicSourceBeanData : JsonConvert {
    LUMO_JSON_RECORD(TopicSourceBeanData)

    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> icon;
    std::optional<QString> status;
};
LUMO_JSON_HELPERS(TopicSourceBeanData, topicSourceBeanData)

// One topic. Ten values come under a snake_case key (the Old field) and a camelCase key (the New field);
// the combined getters prefer New and keep the Old value in New once read.
struct TopicBeanData : JsonConvert {
    Q_GADGET
    Q_PROPERTY(qint64 id READ idValue)
    Q_PROPERTY(QString title READ titleText)
    Q_PROPERTY(QString description READ descriptionText)
    Q_PROPERTY(QString icon READ iconText)
    Q_PROPERTY(QString cover READ coverText)
    Q_PROPERTY(bool isSubscribed READ isSubscribedValue)
    Q_PROPERTY(bool isPushOn READ isPushOnValue)
    Q_PROPERTY(qint64 subscribeCount READ subscribeCountValue)
    Q_PROPERTY(QString displaySubscribeCount READ displaySubscribeCount)
    Q_PROPERTY(qint64 status READ statusValue)
    Q_PROPERTY(bool isEvent READ isEvent)
    Q_PROPERTY(QVariant creator READ creatorValue)
    Q_PROPERTY(QStringList subscribedAvatars READ subscribedAvatarList)
public:
    LUMO_JSON_RECORD(TopicBeanData)
    // The id that keys the one shared instance of the topic.
    static constexpr std::string_view kSharedIdKey = "id";

    // Declaring the constructor below removes the implicit default one, so an empty topic needs
    // this line.
    TopicBeanData() = default;
    TopicBeanData(std::optional<qint64> id, std::optional<QString> title, std::optional<QString> description = {},
        std::optional<QString> icon = {}, std::optional<qint64> status = {}, std::optional<qint64> kind = {},
        std::optional<TopicCreator> creator = {});

    std::optional<qint64> id;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> icon;
    std::optional<QString> cover;
    std::optional<bool> isSubscribedOld;
    std::optional<bool> isSubscribedNew;
    std::optional<qint64> pushTypeOld;
    std::optional<qint64> pushTypeNew;
    std::optional<qint64> pushChoiceOld;
    std::optional<qint64> pushChoiceNew;
    std::optional<qint64> subscribeCountOld;
    std::optional<qint64> subscribeCountNew;
    std::optional<qint64> status;
    std::optional<std::vector<TopicSourceBeanData>> sources;
    std::optional<qint64> kind;
    std::optional<std::vector<FeedBeanData>> recentFeedsOld;
    std::optional<std::vector<FeedBeanData>> recentFeedsNew;
    // This pair has no combined getter or setter, and neither has latestFeedTime: a reader must
    // check both halves itself, and a writer must set both.
    std::optional<SubjectMiniProgram> weChatMiniProgramOld;
    std::optional<SubjectMiniProgram> weChatMiniProgramNew;
    std::optional<QString> shareUrlOld;
    std::optional<QString> shareUrlNew;
    std::optional<QString> date;
    std::optional<qint64> latestFeedTimeOld;
    std::optional<qint64> latestFeedTimeNew;
    std::optional<qint64> totalContentOld;
    std::optional<qint64> totalContentNew;
    std::optional<qint64> weeklyUpdateOld;
    std::optional<qint64> weeklyUpdateNew;
    std::optional<std::vector<FeedBeanData>> feeds;
    // Plain numbers, unlike the other fields: 0 stands for both "never set" and a real 0.
    qint64 createTime = 0;
    qint64 displayTime = 0;
    std::optional<qint64> pv;
    std::optional<TopicCreator> creator;
    std::optional<QString> highlightStyle;
    std::optional<QString> highlightField;
    std::optional<QStringList> subscribedAvatars;
    std::optional<std::vector<TopicCommentBean>> comments;
    std::optional<UserInfo> author;

    // These getters are not const because reading may copy Old into New. For example, with New
    // empty and Old 5, subscribeCount() returns 5 and New holds 5 from then on. Const code uses
    // the ...Value methods further down.
    std::optional<bool> isSubscribed() { return preferNewField(isSubscribedNew, isSubscribedOld); }
    std::optional<qint64> pushType() { return preferNewField(pushTypeNew, pushTypeOld); }
    std::optional<qint64> pushChoice() { return preferNewField(pushChoiceNew, pushChoiceOld); }
    std::optional<qint64> subscribeCount() { return preferNewField(subscribeCountNew, subscribeCountOld); }
    const std::optional<std::vector<FeedBeanData>> &recentFeeds();
    std::optional<QString> shareUrl() { return preferNewField(shareUrlNew, shareUrlOld); }
    std::optional<qint64> totalContent() { return preferNewField(totalContentNew, totalContentOld); }
    std::optional<qint64> weeklyUpdate() { return preferNewField(weeklyUpdateNew, weeklyUpdateOld); }

    // The setters write both halves, as New wins on reading: if New were true and only Old became
    // false, the topic would still read as subscribed. An empty value clears both.
    void setIsSubscribed(std::optional<bool> value) { isSubscribedOld = isSubscribedNew = value; }
    void setPushType(std::optional<qint64> value) { pushTypeOld = pushTypeNew = value; }
    // Takes a plain number, so unlike its neighbours it cannot clear the choice.
    void setPushChoice(qint64 value) { pushChoiceOld = pushChoiceNew = value; }
    void setSubscribeCount(std::optional<qint64> value) { subscribeCountOld = subscribeCountNew = value; }
    void setRecentFeeds(std::optional<std::vector<FeedBeanData>> value);

    // An empty optional never equals 1, so a topic without a push type counts as off.
    bool isPushOn() { return pushType() == 1; }
    // "1.2万人订阅"; a topic without a count has 0 subscribers.
    QString displaySubscribeCount() const;
    // Push off: both push-type fields become 0 (the topic page calls it on unsubscribing).
    void setIsPushOn() { setPushType(0); }

    // Read-only views for QML.
    qint64 idValue() const { return id.value_or(0); }
    QString titleText() const { return title.value_or(QString()); }
    QString descriptionText() const { return description.value_or(QString()); }
    QString iconText() const { return icon.value_or(QString()); }
    QString coverText() const { return cover.value_or(QString()); }
    // What counts is whether New is present, not whether it is true: New false with Old true gives
    // false. Old is used only when New is empty, and false when both are.
    bool isSubscribedValue() const { return isSubscribedNew.value_or(isSubscribedOld.value_or(false)); }
    // Gives the same answer as isPushOn() but leaves the fields alone. A New of 0 beats an Old of
    // 1, so push reads as off.
    bool isPushOnValue() const { return (pushTypeNew ? pushTypeNew : pushTypeOld) == 1; }
    qint64 subscribeCountValue() const { return subscribeCountNew.value_or(subscribeCountOld.value_or(0)); }
    qint64 statusValue() const { return status.value_or(0); }
    // A topic without a kind is not an event, since an empty optional differs from 1.
    bool isEvent() const { return kind == 1; }
    QVariant creatorValue() const;
    QStringList subscribedAvatarList() const { return subscribedAvatars.value_or(QStringList()); }
};
LUMO_JSON_HELPERS(TopicBeanData, topicBeanData)

#include "model/feed/feed_bean_data.h"
