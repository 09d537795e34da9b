/*
 * Maps a record kind's name to the functions that decode and encode it, so JSON can be handled
 * when the C++ type is known only as text. Four small templates hide the concrete type behind
 * std::any, and a constant table holds one instantiation of each per kind. A request looks its
 * name up in that table, runs the row's decoder and returns the value together with a pointer to
 * the row. AnyRecord::toJson later follows that pointer back to the matching encoder, so the type
 * never has to be named again.
 */
#include "model/generated/json/json_convert_content.h"

#include "model/comment/comment_bean.h"
#include "model/config/app_upgrade_info_bean.h"
#include "model/config/config_bean.h"
#include "model/comment/topic_comment_bean.h"
#include "model/config/feedback_bean.h"
#include "model/creation/add_content_source.h"
#include "model/creation/create_topic.h"
#include "model/discover/discover_lists.h"
#include "model/discover/discover_tpl_data.h"
#include "model/feed/feed_bean_data.h"
#include "model/feed/feed_pages.h"
#include "model/generated/json/base/json_convert_engine.h"
#include "model/message/message_count_bean.h"
#include "model/message/message_model.h"
#include "model/recommend/rcmd_feeds_data.h"
#include "model/recommend/recommend_result.h"
#include "model/share/pic_share_info.h"
#include "model/push/cid_creat_bean.h"
#include "model/share/share_info_bean.h"
#include "model/topic/subscription_beans.h"
#include "model/topic/topic_bean_data.h"
#include "model/topic/topic_classify.h"
#include "model/topic/topic_pages.h"
#include "model/topic_manager/topic_manager_bean.h"
#include "model/topic_manager/topic_manager_content_source_bean.h"
#include "model/user/agreement_beans.h"
#include "model/user/user_bean_data.h"
#include "model/user/user_info.h"
#include "model/vote/vote_bean.h"
#include "model/web/web_get_info.h"
#include "model/web/web_preview_imgs_params.h"

namespace {

// The result holds the record itself, not a pointer to it, so AnyRecord::as<T>() and encodeAs must
// ask for exactly T. std::any also requires T to be copy constructible.
template <class T> std::any decodeAs(const nlohmann::ordered_json &json)
{
    return std::any(*JsonConvert::_fromJsonSingle<T>(json));
}

// Stores a std::vector<T> by value, the exact type that encodeListAs casts back to.
template <class T> std::any decodeListAs(const nlohmann::ordered_json &json)
{
    return std::any(JsonConvert::_getListChildType<std::vector<T>>(json));
}

// Casting to a const reference reads the record in place instead of copying it. A value that holds
// another type, such as a vector of T, makes the cast throw std::bad_any_cast.
template <class T> nlohmann::ordered_json encodeAs(const std::any &record)
{
    return std::any_cast<const T &>(record).toJson();
}

template <class T> nlohmann::ordered_json encodeListAs(const std::any &list)
{
    return JsonEngine::writeValue(std::any_cast<const std::vector<T> &>(list));
}

} // namespace

// One line per kind, in the dispatch order. To add a kind, include its header above and turn its
// LUMO_KIND_PENDING line into LUMO_KIND; never move a line.
#define LUMO_KIND(row, Type)                                                                                           \
    {                                                                                                                  \
#Type, row, &decodeAs < Type>, &decodeListAs < Type>, &encodeAs < Type>, &encodeListAs < Type>                 \
    }
// The null decode pointer is what makes isBuilt() false. find() still returns such a row, so a
// caller must test isBuilt() before calling through its pointers.
#define LUMO_KIND_PENDING(row, Name)                                                                                   \
    {                                                                                                                  \
#Name, row, nullptr, nullptr, nullptr, nullptr                                                                 \
    }

// LUMO_KIND(1, UserInfo) becomes a row with the name "UserInfo", the number 1 and pointers to the
// four templates instantiated for UserInfo. The name is the type's spelling, so renaming a C++
// type also changes the text that requests must use. Each AnyRecord points into this array, which
// works because it is constant and lives as long as the program.
static const JsonRecordKind kKinds[] = {
    LUMO_KIND(1, UserInfo),
    LUMO_KIND(2, ShareInfoBean),
    LUMO_KIND(3, CreateSubjectData),
    LUMO_KIND(4, ApplySource),
    LUMO_KIND(5, ParamsValue),
    LUMO_KIND(6, TopicSourceBeanData),
    LUMO_KIND(7, FeedBeanDataVideo),
    LUMO_KIND(8, ApplyListData),
    LUMO_KIND(9, MySubscribeData),
    LUMO_KIND(10, CreateListData),
    LUMO_KIND(11, UserServiceAgreementBean),
    LUMO_KIND(12, SubjectDetailMergeBean),
    LUMO_KIND(13, TopicFeedsResult),
    LUMO_KIND(14, TopicMergeCommentsResult),
    LUMO_KIND(15, DiscoverTplFiveData),
    LUMO_KIND(16, ClassifyTag),
    LUMO_KIND(17, CidCreatBean),
    LUMO_KIND(18, SpecialData),
    LUMO_KIND(19, RcmdFeedData),
    LUMO_KIND(20, TopicManagerBean),
    LUMO_KIND(21, FeedBeanDataImage),
    LUMO_KIND(22, MediaViewpointBean),
    LUMO_KIND(23, DiscoverTplFourData),
    LUMO_KIND(24, DiscoverTplThreeData),
    LUMO_KIND(25, UploadImageBean),
    LUMO_KIND(26, AllTopicCategoryData),
    LUMO_KIND(27, RecommendResult),
    LUMO_KIND(28, RecommendTpl),
    LUMO_KIND(29, ImageResult),
    LUMO_KIND(30, TplNewFeatureData),
    LUMO_KIND(31, TplH5Data),
    LUMO_KIND(32, TplHotEvents),
    LUMO_KIND(33, PollSourcesData),
    LUMO_KIND(34, CreateTopic),
    LUMO_KIND(35, FeedBeanEntity),
    LUMO_KIND(36, TopicCategoryData),
    LUMO_KIND(37, UserBeanData),
    LUMO_KIND(38, PushSettingsBean),
    LUMO_KIND(39, PushSetting),
    LUMO_KIND(40, TopicClassifyData),
    LUMO_KIND(41, SupportOrder),
    LUMO_KIND(42, WebGetInfo),
    LUMO_KIND(43, WebUserInfo),
    LUMO_KIND(44, WebDeviceInfo),
    LUMO_KIND(45, WebPreviewImgsParams),
    LUMO_KIND(46, WebPreviewImage),
    LUMO_KIND(47, AllTopicData),
    LUMO_KIND(48, TopicManagerTaskList),
    LUMO_KIND(49, TopicManagerContentSource),
    LUMO_KIND(50, MessageCountResult),
    LUMO_KIND(51, MessageCount),
    LUMO_KIND(52, CommentListBean),
    LUMO_KIND(53, CommentUser),
    LUMO_KIND(54, CommentBean),
    LUMO_KIND(55, FeedBeanDataTopic),
    LUMO_KIND(56, AllBannerData),
    LUMO_KIND(57, FeedbackBean),
    LUMO_KIND(58, HotEventData),
    LUMO_KIND(59, HotEventTopic),
    LUMO_KIND(60, SearchTopicResult),
    LUMO_KIND(61, SearchFeedResult),
    LUMO_KIND(62, TopicManagerFeedList),
    LUMO_KIND(63, CreateSubjectAble),
    LUMO_KIND(64, FeedBeanTpl),
    LUMO_KIND(65, VoteBean),
    LUMO_KIND(66, VpBean),
    LUMO_KIND(67, TopicCommentUser),
    LUMO_KIND(68, TopicCommentBean),
    LUMO_KIND(69, SourcesData),
    LUMO_KIND(70, SubscribePushSettingData),
    LUMO_KIND(71, VerifyLoginCodeResult),
    LUMO_KIND(72, EventListData),
    LUMO_KIND(73, CreateAntTask),
    LUMO_KIND(74, DiscoverTplTopicGroup),
    LUMO_KIND(75, DiscoverTplGroupMode),
    LUMO_KIND(76, CollectionFeedsBean),
    LUMO_KIND(77, PicShareInfo),
    LUMO_KIND(78, ApplyTopicData),
    LUMO_KIND(79, TopicBeanData),
    LUMO_KIND(80, TopicCreator),
    LUMO_KIND(81, SubjectMiniProgram),
    LUMO_KIND(82, FeedBeanDataSource),
    LUMO_KIND(83, RecommendTopicBean),
    LUMO_KIND(84, ClassifyBean),
    LUMO_KIND(85, MessListResult),
    LUMO_KIND(86, MessageModel),
    LUMO_KIND(87, BannerData),
    LUMO_KIND(88, AllSpecialData),
    LUMO_KIND(89, SourceData),
    LUMO_KIND(90, AppUpgradeInfoBean),
    LUMO_KIND(91, ConfigBean),
    LUMO_KIND(92, UserFeedsData),
    LUMO_KIND(93, FeedBeanData),
    LUMO_KIND(94, UserTopicsBean),
    LUMO_KIND(95, VoteResultData),
    LUMO_KIND(96, UserPrivacyAgreementBean),
    LUMO_KIND(97, UserDeregisterAgreementBean),
    LUMO_KIND(98, DiscoverColumnsData),
    LUMO_KIND(99, DiscoverTplData),
    LUMO_KIND(100, FeedLoadmoreParams),
    LUMO_KIND(101, FeedTagData),
    LUMO_KIND(102, SubscribeResultData),
    LUMO_KIND(103, RecentResult),
    LUMO_KIND(104, AddContentResult),
    LUMO_KIND(105, AddContentSource),
    LUMO_KIND(106, AddContentSourceParam),
    LUMO_KIND(107, AddContentCheckResult),
};

#undef LUMO_KIND
#undef LUMO_KIND_PENDING

// Stops the build when a row is added or dropped. It checks only the count, so the row numbers and
// the uniqueness of names have to be kept right by hand.
static_assert(std::size(kKinds) == 107, "the dispatch order has 107 kinds");

std::span<const JsonRecordKind> JsonConvertContent::kinds()
{
    return kKinds;
}

// Scans from the first row and compares case-sensitively. "FeedBeanData" passes over
// FeedBeanDataVideo in row 7 and stops at row 93, where a prefix test would have stopped too
// early. An empty name matches no row.
const JsonRecordKind *JsonConvertContent::find(std::string_view name)
{
    for (const auto &kind : kKinds) {
        if (name == kind.name)
            return &kind;
    }
    return nullptr;
}

std::optional<AnyRecord> JsonConvertContent::fromJsonSingle(
    std::string_view kindName, const nlohmann::ordered_json &json)
{
    const JsonRecordKind *kind = find(kindName);
    // An unknown name is reported by an empty result, while JSON of the wrong shape surfaces as an
    // exception from the decoder, so callers have two outcomes to handle.
    if (!kind || !kind->isBuilt())
        return std::nullopt;
    return AnyRecord { kind, false, kind->decode(json) };
}

AnyRecord JsonConvertContent::getListChildType(std::string_view elementKindName, const nlohmann::ordered_json &json)
{
    const JsonRecordKind *kind = find(elementKindName);
    // The name is tested before the JSON, so an unknown kind given a non-list reports "not found"
    // rather than a type error.
    if (!kind || !kind->isBuilt())
        throw JsonConvertError::notFound();
    // JSON null is not an array either: it is rejected with the type name "null" instead of being
    // read as an empty list.
    if (!json.is_array())
        throw JsonConvertError::typeError(nullptr, "list", json.type_name());
    // The true flag must go with decodeList, since toJson() relies on it to choose the encoder
    // that casts to a vector.
    return AnyRecord { kind, true, kind->decodeList(json) };
}

nlohmann::ordered_json AnyRecord::toJson() const
{
    // A default-constructed AnyRecord has no kind and is written as JSON null.
    if (!kind || !kind->isBuilt())
        return nlohmann::ordered_json();
    return isList ? kind->encodeList(value) : kind->encode(value);
}

// An untyped request takes any list, which the first row of the dispatch order fits.
std::any JsonEngine::decodeUntypedList(const nlohmann::ordered_json &json)
{
    // The type is fixed here instead of being read from the table, so it must stay in step with
    // row 1. The caller gets a std::any holding std::vector<UserInfo> and has to cast to that
    // type.
    return std::any(JsonConvert::_getListChildType<std::vector<UserInfo>>(json));
}
