#pragma once

// What a paged list request is for: the first page, or the page after a cursor or offset.
enum class LoadType { refresh, loadMore };
