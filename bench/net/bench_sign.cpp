// Cost of signing a typical request: the common parameters, a few extra query entries and a
// 1 KB JSON body with Chinese text.
#include "common/net/request_sig_util.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

static void BM_SignQueryWith1KBody(benchmark::State &state)
{
    ordered_json query = {{"version", "2.8.0"}, {"appid", "330007"}, {"flyer", "1700000000000"},
                          {"app_key_vs", "2.8.0"}, {"platform", 5}, {"uid", "10086"},
                          {"cid", "a1b2c3d4e5f6"}, {"client", 1}, {"offset", 0}, {"limit", 20}};
    ordered_json body = ordered_json::object();
    body["title"] = "今日要闻";
    std::string text;
    while (text.size() < 900) {
        text += "这是一段用于测试签名性能的正文内容。";
    }
    body["content"] = text;
    body["topicId"] = 123456;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RequestSigUtil::createSig(HttpRequestType::post, query, &body));
    }
}
BENCHMARK(BM_SignQueryWith1KBody);

BENCHMARK_MAIN();
