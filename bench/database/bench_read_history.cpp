// The read history at its full size: recording an opened item while the table holds 1001 rows (count,
// trim of the earliest row, insert), and reading a page of 20. The goal is under 1 ms per operation.
// The database lives in a temporary data folder.

#include "common/database/app_database.h"
#include "common/database/database_util.h"
#include "common/read_history/feed_dao_proxy.h"
#include "model/generated/json/base/json_convert_engine.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

// A typical item: a topic, a source and three pictures, so the converters do their usual work.
std::shared_ptr<FeedBeanData> sampleFeed(qint64 id)
{
    static const nlohmann::ordered_json json = nlohmann::ordered_json::parse(
        "{\"topic\":{\"id\":12,\"title\":\"天气预报\",\"icon\":\"https://img.example/t.png\",\"kind\":1},"
        "\"source\":{\"id\":5,\"name\":\"新闻网\",\"icon\":\"https://img.example/s.png\"},"
        "\"title\":\"今日多地迎来降温，气象部门发布提醒\",\"text\":\"正文摘要\",\"url\":\"https://news.example/a\","
        "\"images\":[{\"width\":640,\"height\":480,\"url\":\"https://img.example/1.jpg\"},"
        "{\"width\":640,\"height\":480,\"url\":\"https://img.example/2.jpg\"},"
        "{\"width\":640,\"height\":480,\"url\":\"https://img.example/3.jpg\"}],"
        "\"type\":0,\"contentType\":1,\"readCount\":1024,\"pushTime\":1700000000,\"zols\":12}");
    auto feed = std::make_shared<FeedBeanData>(JsonConvert::fromJsonAsT<FeedBeanData>(json));
    feed->id = id;
    return feed;
}

qint64 g_nextId = 1;

void fillTo(int rows)
{
    auto db = DatabaseUtil::database();
    db->database().transaction();
    while (g_nextId <= rows) {
        auto task = FeedDaoProxy::get().insertFeed(sampleFeed(g_nextId++));
        QCoro::waitFor(task);
    }
    db->database().commit();
}

void insertWithTrim(benchmark::State &state)
{
    fillTo(1001);
    for (auto _ : state) {
        auto task = FeedDaoProxy::get().insertFeed(sampleFeed(g_nextId++));
        QCoro::waitFor(task);
    }
}

void pageOfTwenty(benchmark::State &state)
{
    fillTo(1001);
    for (auto _ : state) {
        auto task = FeedDaoProxy::get().findFeedsByOffset(state.range(0));
        std::vector<FeedBeanData> page = QCoro::waitFor(task);
        if (page.size() != 20)
            state.SkipWithError("short page");
        benchmark::DoNotOptimize(page);
    }
}

void markListOfTwenty(benchmark::State &state)
{
    fillTo(1001);
    QList<std::shared_ptr<FeedBeanData>> list;
    for (qint64 i = 0; i < 20; ++i)
        list << sampleFeed(g_nextId - 1 - i * 2); // half stored, half not (ids never used)
    for (auto _ : state) {
        auto task = FeedDaoProxy::get().parseReadFeeds(list);
        benchmark::DoNotOptimize(QCoro::waitFor(task));
    }
}

} // namespace

BENCHMARK(insertWithTrim)->Unit(benchmark::kMicrosecond);
BENCHMARK(pageOfTwenty)->Arg(0)->Arg(980)->Unit(benchmark::kMicrosecond);
BENCHMARK(markListOfTwenty)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumo-bench-database"));
    auto open = DatabaseUtil::initDatabase();
    QCoro::waitFor(open);
    if (!DatabaseUtil::database())
        return EXIT_FAILURE;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DatabaseUtil::resetForTest();
    return EXIT_SUCCESS;
}
