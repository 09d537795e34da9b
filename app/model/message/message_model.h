#pragma once

#include "model/generated/json/base/json_convert.h"

// One message of the message list.
struct MessageModel : JsonConvert {
    LUMO_JSON_RECORD(MessageModel)

    Required<qint64, "id"> id;
    Required<QString, "title"> title;
    Required<QString, "content"> content;
    Required<QString, "jumpUrl"> jumpUrl; // a link of the app's own scheme, opened on a tap
    Required<qint64, "time"> time; // creation time in seconds

    // Local: the message list clears it on the first `unreadNum` messages it loads.
    bool isRead = true;

    // The last-update time text of `time`, made on the first read and kept.
    QString showTime() const;

private:
    mutable std::optional<QString> m_showTime;
};
LUMO_JSON_HELPERS(MessageModel, messageModel)

// A page of the message list.
struct MessListResult : JsonConvert {
    LUMO_JSON_RECORD(MessListResult)

    std::optional<bool> hasMore;
    Required<qint64, "unreadNum"> unreadNum;
    std::optional<std::vector<MessageModel>> msgList;
};
LUMO_JSON_HELPERS(MessListResult, messListResult)
