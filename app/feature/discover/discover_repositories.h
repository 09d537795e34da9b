#pragma once

#include "common/base/new_base_repository.h"
#include "model/discover/discover_lists.h"
#include "model/discover/discover_tpl_data.h"
#include "model/topic/topic_classify.h"

#include <vector>

// The net-only data sources of the discover pages. Each signs the caller's query with the common
// parameters and runs one call of the discover client.

// The columns of the discover tab.
class DiscoverHomeRepository : public NewBaseRepository<DiscoverColumnsData>
{
public:
    using NewBaseRepository::NewBaseRepository;
    QCoro::Task<BaseResponse<DiscoverColumnsData>> getNetData(nlohmann::ordered_json params) override;
};

// The event topics of the events tab.
class DiscoverEventListRepository : public NewBaseRepository<EventListData>
{
public:
    using NewBaseRepository::NewBaseRepository;
    QCoro::Task<BaseResponse<EventListData>> getNetData(nlohmann::ordered_json params) override;
};

// The breaking news of the events tab's carousel and of the breaking-news page.
class BreakingNewsRepository : public NewBaseRepository<EventListData>
{
public:
    using NewBaseRepository::NewBaseRepository;
    QCoro::Task<BaseResponse<EventListData>> getNetData(nlohmann::ordered_json params) override;
};

// The topic classification tree.
class DiscoverSelectRepository : public NewBaseRepository<std::vector<ClassifyBean>>
{
public:
    using NewBaseRepository::NewBaseRepository;
    QCoro::Task<BaseResponse<std::vector<ClassifyBean>>> getNetData(nlohmann::ordered_json params) override;
};

// The topics of one category.
class DiscoverTopicRepository : public NewBaseRepository<AllTopicData>
{
public:
    using NewBaseRepository::NewBaseRepository;
    QCoro::Task<BaseResponse<AllTopicData>> getNetData(nlohmann::ordered_json params) override;
};

// The topics of one featured collection.
class SpecialListRepository : public NewBaseRepository<AllTopicData>
{
public:
    using NewBaseRepository::NewBaseRepository;
    QCoro::Task<BaseResponse<AllTopicData>> getNetData(nlohmann::ordered_json params) override;
};

// One featured collection: its id comes as "special_id" and travels in the path only; the query is
// the common signed set.
class SpecialRepository : public NewBaseRepository<SpecialData>
{
public:
    using NewBaseRepository::NewBaseRepository;
    QCoro::Task<BaseResponse<SpecialData>> getNetData(nlohmann::ordered_json params) override;
};
