#pragma once

#include <QtGlobal>
#include <nlohmann/json.hpp>

// A reply object of the back end and the session its request went out with (UserModel::sessionTag
// when its headers were made, 0 for none).
struct NetReply {
    nlohmann::ordered_json json;
    quint64 session = 0;
};
