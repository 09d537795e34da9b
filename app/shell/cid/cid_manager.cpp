#include "shell/cid/cid_manager.h"

CidManager &CidManager::_getInstance()
{
    static CidManager instance;
    return instance;
}
