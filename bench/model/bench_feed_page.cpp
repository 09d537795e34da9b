// Decoding a 20-item feed page into records, against parsing the same bytes with the JSON library
// alone. The goal is that records cost at most 1.3 times the raw parse.

#include "model/feed/feed_pages.h"
#include "model/generated/json/base/json_convert_engine.h"
#include "source_folder.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <sstream>

using Json = nlohmann::ordered_json;

namespace {
const std::string &pageBytes()
{
    static const std::string bytes = [] {
        std::ifstream in(SourceFolder::path(QStringLiteral("tests/model/data/feed_page.json")).toStdString());
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }();
    return bytes;
}

void rawParse(benchmark::State &state)
{
    const std::string &bytes = pageBytes();
    for (auto _ : state) {
        Json json = Json::parse(bytes);
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void parseIntoRecords(benchmark::State &state)
{
    const std::string &bytes = pageBytes();
    for (auto _ : state) {
        auto page = JsonConvert::fromJsonAsT<FeedBeanEntity>(Json::parse(bytes));
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// The records step alone, from an already parsed value.
void recordsFromParsed(benchmark::State &state)
{
    const Json json = Json::parse(pageBytes());
    for (auto _ : state) {
        auto page = JsonConvert::fromJsonAsT<FeedBeanEntity>(json);
        benchmark::DoNotOptimize(page);
    }
}

void writeRecords(benchmark::State &state)
{
    const auto page = JsonConvert::fromJsonAsT<FeedBeanEntity>(Json::parse(pageBytes()));
    for (auto _ : state) {
        Json json = page.toJson();
        benchmark::DoNotOptimize(json);
    }
}
} // namespace

BENCHMARK(rawParse);
BENCHMARK(parseIntoRecords);
BENCHMARK(recordsFromParsed);
BENCHMARK(writeRecords);
BENCHMARK_MAIN();
