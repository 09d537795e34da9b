#pragma once

#include "fake_backend.h"
#include "sample_state.h"

// One page of a list the service pages by cursor: from the cursor "c_<index>" the previous page
// handed out (the list's start without one) at most `pageSize` items, with the next cursor and
// has-more while items remain.
FakeBackend::Reply cursorPage(const SampleState::Json &all, const QString &cursor, int pageSize);
