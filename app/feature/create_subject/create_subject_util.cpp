/*
 * Fetches the platform list and keeps it in a process-wide object shared by the creation screens.
 * Callers either await requestPlatformList and handle its NetException, or start it detached and
 * later read the cached platformList.
 */
#include "feature/create_subject/create_subject_util.h"

#include "common/base/new_base_repository.h"
#include "common/net/base_request_params.h"
#include "common/net/net_exception.h"
#include "common/net/net_manager.h"
#include "common/utils/log.h"
#include "feature/create_subject/create_subject_net_api.h"

CreateSubjectUtil &CreateSubjectUtil::get()
{
    static CreateSubjectUtil util;
    return util;
}

QCoro::Task<std::vector<AddContentSource>> CreateSubjectUtil::requestPlatformList()
{
    std::optional<BaseResponse<AddContentResult>> reply;
    QString failure;
    try {
        reply = co_await NetManager::getCreateSubjectClient().getPlatformList(baseRequestParamsSign());
    } catch (...) {
        failure = describeFailure(std::current_exception());
    }
    if (!reply) {
        throw NetException::fromError(failure);
    }
    if (!reply->isSuccess()) {
        throw NetException::response(static_cast<EnvelopeHead>(*reply));
    }
    // Reached only after a successful reply, so failures keep the old list. A reply without a list
    // clears the cache, and the caller gets an empty vector.
    platformList = reply->data ? reply->data->supportedList : std::nullopt;
    co_return platformList.value_or(std::vector<AddContentSource> {});
}

namespace {
QCoro::Task<void> requestLogged()
{
    try {
        co_await CreateSubjectUtil::get().requestPlatformList();
    } catch (const NetException &e) {
        // Nobody awaits this task, so every exception has to end here.
        qCCritical(lcApp).noquote() << "platform list of topic creation failed:" << e.ret();
    } catch (...) {
        qCCritical(lcApp).noquote() << "platform list of topic creation failed:"
                                    << describeFailure(std::current_exception());
    }
}
} // namespace

void CreateSubjectUtil::requestPlatformListDetached()
{
    // The returned task is dropped; a QCoro coroutine starts at once and runs on without it.
    requestLogged();
}

void CreateSubjectUtil::resetForTest()
{
    platformList.reset();
    classifyTags.reset();
}
