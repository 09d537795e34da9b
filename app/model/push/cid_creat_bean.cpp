#include "model/push/cid_creat_bean.h"

#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(CidCreatBean, cidCreatBean,
    jsonField("cid", &CidCreatBean::cid))
// clang-format on
