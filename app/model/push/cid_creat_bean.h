#pragma once

#include "model/generated/json/base/json_convert.h"

// The data of the push client id reply: the id the back end hands to this installation.
struct CidCreatBean : JsonConvert {
public:
    LUMO_JSON_RECORD(CidCreatBean)

    // Any JSON value is kept as its text; a number becomes its decimal text.
    std::optional<QString> cid;
};
LUMO_JSON_HELPERS(CidCreatBean, cidCreatBean)
