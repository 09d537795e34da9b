#pragma once

#include "model/feed/feed_bean_data.h"

#include <memory>
#include <qcorotask.h>

// Stores an opened item in the read history. The history is optional work: a failure is logged
// and never reaches the reader.
QCoro::Task<void> recordRead(std::shared_ptr<FeedBeanData> feed);
