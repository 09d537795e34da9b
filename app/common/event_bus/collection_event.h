#pragma once

#include <QtGlobal>

// A content item became, or stopped being, a favourite. Fired by whoever changed it; every page
// that shows the item brings its own copy into line.
struct CollectionEvent {
    qint64 feedId = 0;
    bool isCollection = false;
};
