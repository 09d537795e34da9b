#pragma once

#include <QSqlDatabase>
#include <functional>

// One schema upgrade step from startVersion to endVersion. The step runs its statements on the open
// connection, in order, and throws DatabaseException when one fails. Steps run inside the opening's
// transaction, so they are plain calls: nothing else can use the connection in between.
struct Migration {
    int startVersion = 0;
    int endVersion = 0;
    std::function<void(const QSqlDatabase &)> migrate;
};
