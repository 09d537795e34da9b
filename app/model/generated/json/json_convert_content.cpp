#include "model/generated/json/json_convert_content.h"

#include "model/comment/comment_bean.h"
#include "model/config/app_upgrade_info_bean.h"
#include "model/config/config_bean.h"
#include "model/comment/topic_comment_bean.h"
#include "model/feed/feed_bean_data.h"
#include "model/feed/feed_pages.h"
#include "model/generated/json/base/json_convert_engine.h"
#include "model/push/cid_creat_bean.h"
#include "model/share/share_info_bean.h"
#include "model/topic/subscription_beans.h"
#include "model/topic/topic_bean_data.h"
#include "model/topic/topic_classify.h"
#include "model/topic/topic_pages.h"
#include "model/user/user_info.h"
#include "model/vote/vote_bean.h"

namespace {

template <class T> std::any decodeAs(const nlohmann::ordered_json &json)
{
    return std::any(*JsonConvert::_fromJsonSingle<T>(json));
}

template <class T> std::any decodeListAs(const nlohmann::ordered_json &json)
{
    return std::any(JsonConvert::_getListChildType<std::vector<T>>(json));
}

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
#define LUMO_KIND_PENDING(row, Name)                                                                                   \
    {                                                                                                                  \
#Name, row, nullptr, nullptr, nullptr, nullptr                                                                 \
    }

static const JsonRecordKind kKinds[] = {
    LUMO_KIND(1, UserInfo),
    LUMO_KIND(2, ShareInfoBean),
    LUMO_KIND_PENDING(3, CreateSubjectData),
    LUMO_KIND_PENDING(4, ApplySource),
    LUMO_KIND_PENDING(5, ParamsValue),
    LUMO_KIND(6, TopicSourceBeanData),
    LUMO_KIND(7, FeedBeanDataVideo),
    LUMO_KIND_PENDING(8, ApplyListData),
    LUMO_KIND(9, MySubscribeData),
    LUMO_KIND_PENDING(10, CreateListData),
    LUMO_KIND_PENDING(11, UserServiceAgreementBean),
    LUMO_KIND(12, SubjectDetailMergeBean),
    LUMO_KIND(13, TopicFeedsResult),
    LUMO_KIND(14, TopicMergeCommentsResult),
    LUMO_KIND_PENDING(15, DiscoverTplFiveData),
    LUMO_KIND(16, ClassifyTag),
    LUMO_KIND(17, CidCreatBean),
    LUMO_KIND_PENDING(18, SpecialData),
    LUMO_KIND_PENDING(19, RcmdFeedData),
    LUMO_KIND_PENDING(20, TopicManagerBean),
    LUMO_KIND(21, FeedBeanDataImage),
    LUMO_KIND(22, MediaViewpointBean),
    LUMO_KIND_PENDING(23, DiscoverTplFourData),
    LUMO_KIND_PENDING(24, DiscoverTplThreeData),
    LUMO_KIND_PENDING(25, UploadImageBean),
    LUMO_KIND_PENDING(26, AllTopicCategoryData),
    LUMO_KIND_PENDING(27, RecommendResult),
    LUMO_KIND_PENDING(28, RecommendTpl),
    LUMO_KIND_PENDING(29, ImageResult),
    LUMO_KIND_PENDING(30, TplNewFeatureData),
    LUMO_KIND_PENDING(31, TplH5Data),
    LUMO_KIND_PENDING(32, TplHotEvents),
    LUMO_KIND_PENDING(33, PollSourcesData),
    LUMO_KIND_PENDING(34, CreateTopic),
    LUMO_KIND(35, FeedBeanEntity),
    LUMO_KIND_PENDING(36, TopicCategoryData),
    LUMO_KIND_PENDING(37, UserBeanData),
    LUMO_KIND(38, PushSettingsBean),
    LUMO_KIND(39, PushSetting),
    LUMO_KIND(40, TopicClassifyData),
    LUMO_KIND(41, SupportOrder),
    LUMO_KIND_PENDING(42, WebGetInfo),
    LUMO_KIND_PENDING(43, WebUserInfo),
    LUMO_KIND_PENDING(44, WebDeviceInfo),
    LUMO_KIND_PENDING(45, WebPreviewImgsParams),
    LUMO_KIND_PENDING(46, WebPreviewImage),
    LUMO_KIND_PENDING(47, AllTopicData),
    LUMO_KIND_PENDING(48, TopicManagerTaskList),
    LUMO_KIND_PENDING(49, TopicManagerContentSource),
    LUMO_KIND_PENDING(50, MessageCountResult),
    LUMO_KIND_PENDING(51, MessageCount),
    LUMO_KIND(52, CommentListBean),
    LUMO_KIND(53, CommentUser),
    LUMO_KIND(54, CommentBean),
    LUMO_KIND(55, FeedBeanDataTopic),
    LUMO_KIND_PENDING(56, AllBannerData),
    LUMO_KIND_PENDING(57, FeedbackBean),
    LUMO_KIND_PENDING(58, HotEventData),
    LUMO_KIND_PENDING(59, HotEventTopic),
    LUMO_KIND_PENDING(60, SearchTopicResult),
    LUMO_KIND(61, SearchFeedResult),
    LUMO_KIND_PENDING(62, TopicManagerFeedList),
    LUMO_KIND_PENDING(63, CreateSubjectAble),
    LUMO_KIND(64, FeedBeanTpl),
    LUMO_KIND(65, VoteBean),
    LUMO_KIND(66, VpBean),
    LUMO_KIND(67, TopicCommentUser),
    LUMO_KIND(68, TopicCommentBean),
    LUMO_KIND_PENDING(69, SourcesData),
    LUMO_KIND(70, SubscribePushSettingData),
    LUMO_KIND_PENDING(71, VerifyLoginCodeResult),
    LUMO_KIND_PENDING(72, EventListData),
    LUMO_KIND_PENDING(73, CreateAntTask),
    LUMO_KIND_PENDING(74, DiscoverTplTopicGroup),
    LUMO_KIND_PENDING(75, DiscoverTplGroupMode),
    LUMO_KIND(76, CollectionFeedsBean),
    LUMO_KIND_PENDING(77, PicShareInfo),
    LUMO_KIND_PENDING(78, ApplyTopicData),
    LUMO_KIND(79, TopicBeanData),
    LUMO_KIND(80, TopicCreator),
    LUMO_KIND(81, SubjectMiniProgram),
    LUMO_KIND(82, FeedBeanDataSource),
    LUMO_KIND(83, RecommendTopicBean),
    LUMO_KIND(84, ClassifyBean),
    LUMO_KIND_PENDING(85, MessListResult),
    LUMO_KIND_PENDING(86, MessageModel),
    LUMO_KIND_PENDING(87, BannerData),
    LUMO_KIND_PENDING(88, AllSpecialData),
    LUMO_KIND_PENDING(89, SourceData),
    LUMO_KIND(90, AppUpgradeInfoBean),
    LUMO_KIND(91, ConfigBean),
    LUMO_KIND(92, UserFeedsData),
    LUMO_KIND(93, FeedBeanData),
    LUMO_KIND(94, UserTopicsBean),
    LUMO_KIND(95, VoteResultData),
    LUMO_KIND_PENDING(96, UserPrivacyAgreementBean),
    LUMO_KIND_PENDING(97, UserDeregisterAgreementBean),
    LUMO_KIND_PENDING(98, DiscoverColumnsData),
    LUMO_KIND_PENDING(99, DiscoverTplData),
    LUMO_KIND(100, FeedLoadmoreParams),
    LUMO_KIND(101, FeedTagData),
    LUMO_KIND(102, SubscribeResultData),
    LUMO_KIND(103, RecentResult),
    LUMO_KIND_PENDING(104, AddContentResult),
    LUMO_KIND_PENDING(105, AddContentSource),
    LUMO_KIND_PENDING(106, AddContentSourceParam),
    LUMO_KIND_PENDING(107, AddContentCheckResult),
};

#undef LUMO_KIND
#undef LUMO_KIND_PENDING

static_assert(std::size(kKinds) == 107, "the dispatch order has 107 kinds");

std::span<const JsonRecordKind> JsonConvertContent::kinds()
{
    return kKinds;
}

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
    if (!kind || !kind->isBuilt())
        return std::nullopt;
    return AnyRecord { kind, false, kind->decode(json) };
}

AnyRecord JsonConvertContent::getListChildType(std::string_view elementKindName, const nlohmann::ordered_json &json)
{
    const JsonRecordKind *kind = find(elementKindName);
    if (!kind || !kind->isBuilt())
        throw JsonConvertError::notFound();
    if (!json.is_array())
        throw JsonConvertError::typeError(nullptr, "list", json.type_name());
    return AnyRecord { kind, true, kind->decodeList(json) };
}

nlohmann::ordered_json AnyRecord::toJson() const
{
    if (!kind || !kind->isBuilt())
        return nlohmann::ordered_json();
    return isList ? kind->encodeList(value) : kind->encode(value);
}

// An untyped request takes any list, which the first row of the dispatch order fits.
std::any JsonEngine::decodeUntypedList(const nlohmann::ordered_json &json)
{
    return std::any(JsonConvert::_getListChildType<std::vector<UserInfo>>(json));
}
