#pragma once

#include "model/creation/add_content_source.h"
#include "model/topic/topic_classify.h"

#include <optional>
#include <qcorotask.h>
#include <vector>

// The lists the creation screens need again and again, kept for the life of the process (logging
// out keeps them): the platforms content sources can come from, and the category tree.
class CreateSubjectUtil
{
public:
    static CreateSubjectUtil &get();

    // The platforms of the last successful request; nothing before one succeeded, or after a
    // successful reply without "supported_list".
    std::optional<std::vector<AddContentSource>> platformList;
    // The category tree; written only by the category sheet, with its first successful reply.
    std::optional<std::vector<ClassifyTag>> classifyTags;

    // Asks for the platforms (every call goes to the network) and keeps them. Fails with a
    // NetException for a status other than 200 or a failed request; the cache then stays as it was.
    QCoro::Task<std::vector<AddContentSource>> requestPlatformList();

    // Starts requestPlatformList without waiting; a failure is logged at error level.
    static void requestPlatformListDetached();

    void resetForTest();

private:
    CreateSubjectUtil() = default;
};
