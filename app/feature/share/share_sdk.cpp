/*
 * Keeps one process-wide SDK pointer, null until `setInstance` is called.
 */
#include "feature/share/share_sdk.h"

namespace {
ShareSdk *installed = nullptr;
}

ShareSdk *ShareSdk::instance()
{
    return installed;
}

void ShareSdk::setInstance(ShareSdk *sdk)
{
    installed = sdk;
}
