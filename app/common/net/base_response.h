#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

struct NetReply;

// The outer shape of every reply: status (200 is success) and the back end's message texts.
struct EnvelopeHead {
    std::optional<qint64> status;
    std::optional<QString> message;
    std::optional<QString> msg;
    std::optional<QString> desc;
    std::optional<QString> errmsg;
    // Not part of the reply: the session its request went out with (UserModel::sessionTag, 0 for
    // none), set when the envelope is read from a reply; absent for one made any other way, which
    // then counts as of the session held now. A 403 ends that session only.
    std::optional<quint64> sentWithSession;

    // The first non-empty of message, msg and desc; "" when all are absent or empty.
    QString commonMapMsg() const;
    QString toString() const { return commonMapMsg(); }
    bool isSuccess() const { return status == 200; }

    // Reads status and texts strictly: a status that is not an integer, or a text field that is not
    // text, throws ReplyFormatError (such a reply cannot be read).
    void readHead(const nlohmann::ordered_json &map);
    void writeHead(nlohmann::ordered_json &map) const;
};

// The envelope with its data converted to T (a record, a list of records or a plain value).
// BaseResponse<nlohmann::ordered_json> keeps the decoded data as it came. Reading and writing live
// in base_response_impl.h, which pulls in the conversion engine.
template<typename T>
struct BaseResponse : EnvelopeHead {
    std::optional<T> data;

    static BaseResponse fromJson(const nlohmann::ordered_json &map);
    // fromJson over the reply's object, marked with the session its request went out with.
    static BaseResponse fromReply(const NetReply &reply);
    nlohmann::ordered_json toJson() const;
};
