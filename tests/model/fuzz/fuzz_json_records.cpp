// Feeds arbitrary bytes to the decoder of every registered record kind (as a single record and as a
// list), then checks that writing is stable: write -> read -> write gives the same text. Conversion
// errors are expected outcomes; crashes, sanitizer reports and unstable writes are not.

#include "model/discover/discover_tpl_data.h"
#include "model/feed/feed_bean_data.h"
#include "model/generated/json/base/json_convert_engine.h"
#include "model/generated/json/json_convert_content.h"
#include "model/message/message_model.h"
#include "model/recommend/recommend_result.h"
#include "model/share/pic_share_info.h"
#include "model/topic_manager/topic_manager_bean.h"
#include "model/topic_manager/topic_manager_content_source_bean.h"

#include <cstdio>
#include <cstdlib>

using Json = nlohmann::ordered_json;

namespace {
// Compares the record's first write with the write of its reread, not with the input, because
// decoding may normalise: an integer field given "12" writes 12, and only that 12 has to come back
// unchanged.
void checkStable(const AnyRecord &record, const char *name)
{
    std::string first;
    try {
        first = record.toJson().dump();
    } catch (const JsonConvertError &) {
        return; // an unset required field
    }
    // The ordered Json type keeps keys in the order they were written, so the two texts can be
    // compared as plain strings.
    const Json reparsed = Json::parse(first);
    // The reread must go through the same decoder that made the record, list or single. The single
    // result is dereferenced unchecked because this name has already produced a record.
    const auto again = record.isList ? JsonConvertContent::getListChildType(name, reparsed)
                                     : *JsonConvertContent::fromJsonSingle(name, reparsed);
    if (again.toJson().dump() != first) {
        std::fprintf(stderr, "unstable write of %s:\n%s\n%s\n", name, first.c_str(), again.toJson().dump().c_str());
        // Aborting is what makes a mismatch count as a crash for the fuzzer; a plain return would
        // pass unnoticed.
        std::abort();
    }
}

// Runs the computed getters only to see whether they crash, so their results are dropped. The same
// value is read as several unrelated types, each group in its own try, so that one refusal doesn't
// skip the later groups.
void touchDerivedValues(const Json &json)
{
    try {
        auto feed = JsonConvert::fromJsonAsT<FeedBeanData>(json);
        (void)feed.displayUrl();
        (void)feed.displayUrlText();
        (void)feed.isVideoDetail();
        (void)feed.renders();
        (void)feed.imageList();
        // A missing or null list leaves nothing to dereference, hence the check before each loop.
        if (feed.images)
            for (const auto &image : *feed.images)
                (void)image.uiHeight();
        if (feed.videos)
            for (const auto &video : *feed.videos)
                (void)video.uiHeight(400);
        if (feed.topics)
            for (auto &topic : *feed.topics)
                (void)topic.isPushOn();
    } catch (const JsonConvertError &) {
    }
    try {
        const auto column = JsonConvert::fromJsonAsT<DiscoverTplData>(json);
        (void)column.tplOneTrackContents();
        (void)column.tplThreeTrackContents();
        (void)column.tplFourTrackContents();
        (void)column.trackColumnId();
    } catch (const JsonConvertError &) {
    }
    try {
        const auto card = JsonConvert::fromJsonAsT<RecommendTpl>(json);
        (void)card.trackType();
        (void)card.trackContent();
        (void)card.jumpUrl();
        if (card.hotEvents)
            (void)card.hotEvents->showTime();
    } catch (const JsonConvertError &) {
    }
    try {
        const auto topic = JsonConvert::fromJsonAsT<TopicManagerBean>(json);
        (void)topic.canEdit();
        (void)topic.toDetailTopicData().toJson();
        (void)JsonConvert::fromJsonAsT<TopicManagerContentSource>(json).showLoading();
    } catch (const JsonConvertError &) {
    }
    try {
        (void)JsonConvert::fromJsonAsT<PicShareInfo>(json).formatTime();
        (void)JsonConvert::fromJsonAsT<MessageModel>(json).showTime();
    } catch (const JsonConvertError &) {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // With exceptions turned off, malformed or empty input gives a discarded value instead of
    // throwing.
    const Json json = Json::parse(data, data + size, nullptr, false);
    if (json.is_discarded())
        return 0;
    for (const auto &kind : JsonConvertContent::kinds()) {
        if (!kind.isBuilt())
            continue;
        // Single and list reads have separate try blocks: an array is refused as a single record,
        // and that error must not skip the list read.
        try {
            if (const auto record = JsonConvertContent::fromJsonSingle(kind.name, json))
                checkStable(*record, kind.name);
        } catch (const JsonConvertError &) {
        }
        // Unreadable rows are dropped while decoding, so for [{"id":1},2] the first write already
        // holds one row and the reread must match that.
        try {
            checkStable(JsonConvertContent::getListChildType(kind.name, json), kind.name);
        } catch (const JsonConvertError &) {
        }
    }
    touchDerivedValues(json);
    // Refused input also ends in 0, the value the corpus replay compares against.
    return 0;
}
