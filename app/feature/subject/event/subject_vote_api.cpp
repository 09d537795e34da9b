/*
 * Sends one vote for a topic and reports failure as a NetException. qzPostVote builds the body,
 * signs it and hands its text to SubjectVoteApi::vote, which parses it again and posts it. An
 * answer whose status is not 200 is thrown as well, so a caller that gets a value back need not
 * check the status.
 */
#include "feature/subject/event/subject_vote_api.h"

#include "common/base/new_base_repository.h"
#include "common/net/base_request_params.h"
#include "common/net/base_response_impl.h"
#include "common/net/net_exception.h"
#include "common/net/net_manager.h"
#include "common/utils/log.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

QCoro::Task<BaseResponse<ordered_json>> SubjectVoteApi::vote(ordered_json query, QString body)
{
    ordered_json json = ordered_json::parse(body.toStdString());
    const NetReply reply
        = co_await fetchReply(QStringLiteral("POST"), QStringLiteral("/tarvo/vote/v1/vote"), query, json);
    co_return BaseResponse<ordered_json>::fromReply(reply);
}

QCoro::Task<BaseResponse<ordered_json>> qzPostVote(QString voteId, QString vpId, QString entityId)
{
    BaseResponse<ordered_json> answer;
    try {
        ordered_json body = ordered_json::object();
        body["voteId"] = voteId.toStdString();
        body["vpId"] = vpId.toStdString();
        body["entityId"] = entityId.toStdString();
        body["entityType"] = 1;
        const ordered_json query = baseRequestParamsSign(nullptr, &body, HttpRequestType::post);
        SubjectVoteApi api = NetManager::client<SubjectVoteApi>();
        // The body is dumped after signing and in insertion order, which ordered_json also keeps
        // through the parse in vote().
        answer = co_await api.vote(query, QString::fromStdString(body.dump()));
    } catch (const NetException &) {
        // Rethrown as it is, or the handler below would log it and wrap it in a second
        // NetException.
        throw;
    } catch (...) {
        const QString text = describeFailure(std::current_exception());
        qCCritical(lcNet).noquote() << "qzPostVote failed:" << text;
        throw NetException::fromError(text);
    }
    if (answer.status != 200) {
        const EnvelopeHead head = answer;
        throw NetException::response(head);
    }
    co_return answer;
}
