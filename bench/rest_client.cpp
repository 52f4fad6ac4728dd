// REST client costs. The network-free part (building a URL and its form, decoding replies)
// and whole requests against the loopback exchange over TLS on 127.0.0.1: one at a time, and
// a burst of 20 private requests issued together (which connection reuse keeps cheap).

#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "model/ExchangeList.h"
#include "platform/win32/win32.h"
#include "rest/requests/AssetRequests.h"
#include "rest/requests/FuturesRequests.h"
#include "rest/requests/SpotOrderRequests.h"
#include "rest/transport/HttpsExchange.h"
#include "tests/support/ExchangeSim.h"

using namespace Velmor;
using namespace Velmor::API;

namespace {

Testing::ExchangeSim* sim = nullptr;

void pointSitesAtSim() {
    const std::string file = sim->folder().file("sites.conf");
    const std::string host = "localhost:" + std::to_string(sim->port());
    std::ofstream(file) << "cn " << host << " " << host << "\ncom " << host << " " << host << "\n";
    setenv("VELMOR_SITES_FILE", file.c_str(), 1);
    HttpsExchange::Settings s;
    s.caPath = sim->caFile();
    HttpsExchange::setSettings(s);
    NData::ExchangeList::getInstance();
}

std::shared_ptr<NData::Account> account() {
    static std::shared_ptr<NData::Account> a = [] {
        auto acc = std::make_shared<NData::Account>("bench", "cn");
        std::string answer = sim->control("rest/session", "{\"userId\":\"100001\"}");
        auto at = answer.find("\"token\":\"");
        std::string token = answer.substr(at + 9, answer.find('"', at + 9) - at - 9);
        acc->getCookieStore()->addCookieLine("localhost\tFALSE\t/\tFALSE\t0\tcoin_session_id\t" + token);
        return acc;
    }();
    return a;
}

void pumpUntil(const int& delivered, int wanted) {
    while (delivered < wanted) {
        MSG msg;
        if (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    }
}

std::string ordersReply(int rows) {
    std::string body = "{\"result\":true,\"orders\":[";
    for (int i = 0; i < rows; ++i) {
        if (i) body += ',';
        body += "{\"orders_id\":" + std::to_string(100000 + i) +
                ",\"type\":\"" + (i % 2 ? "buy" : "sell") + "\",\"amount\":1.5,\"avg_rate\":4001.25," +
                "\"deal_amount\":0.25,\"rate\":4000.5,\"status\":" + std::to_string(i % 4) +
                ",\"createDate\":" + std::to_string(1480000000123 - i * 2820000LL) +  // 47 min apart
                ",\"symbol\":\"btc_cny\"}";
    }
    return body + "]}";
}

const char* kAssetsReply = R"({"result":true,"assets":{"trading_account":{"available":{"cny":100000,"btc":10,"ltc":200},"frozen":{"cny":0,"btc":0,"ltc":0},"borrowed":{"cny":0,"btc":0,"ltc":0},"total":100000,"net":100000},"lending_account":{"available":{"cny":0,"btc":0,"ltc":0},"frozen":{"cny":0,"btc":0,"ltc":0},"lent":{"cny":0,"btc":0,"ltc":0},"binterest":{"btc":0,"eth":0,"ltc":0,"cny":0}}},"info":{"tradePasswordRequired":1,"nickName":"trader","uuid":100001,"isSubUser":false,"isBindIdentity":true,"isUserDetail":true,"isFuture":true,"isVerifyEmail":true,"isBindPhone":true,"isSetTradePwd":true,"authTrade":0},"maxBalance":{"btcFutureMaxBalance":5,"ltcFutureMaxBalance":100,"cnyMaxBalance":100000,"btcMaxBalance":10,"ltcMaxBalance":200}})";

void BM_BuildTradeUrlAndForm(benchmark::State& state) {
    FuturesTradeParam p{"com", "0", "0", "1", "201612300034", "912.30", "0", "5", "20"};
    for (auto _ : state) {
        auto url = FuturesTradeRequest::Url::create(p);
        std::string form = url->getQuery();
        benchmark::DoNotOptimize(form);
    }
}
BENCHMARK(BM_BuildTradeUrlAndForm);

void BM_DecodeAssetsReply(benchmark::State& state) {
    const std::string body = kAssetsReply;
    for (auto _ : state) benchmark::DoNotOptimize(GetAssetsRequest::decode(body));
}
BENCHMARK(BM_DecodeAssetsReply);

void BM_DecodeOrderHistory100(benchmark::State& state) {
    const std::string body = ordersReply(100);
    auto a = account();
    for (auto _ : state) {
        auto r = SpotOrdersRequest::decode(body, a);
        if (r->orders->size() != 100) state.SkipWithError("rows lost");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_DecodeOrderHistory100)->Unit(benchmark::kMicrosecond);

// How the last `burst` requests the exchange logged came: on how many connections, how many
// of those were opened for them, and how many TLS handshakes were full ones.
void reportConnections(benchmark::State& state, int burst) {
    rapidjson::Document log;
    log.Parse(sim->control("rest/requests").c_str());
    if (!log.IsArray() || log.Size() < static_cast<rapidjson::SizeType>(burst)) return;
    const rapidjson::SizeType first = log.Size() - static_cast<rapidjson::SizeType>(burst);
    std::set<int> before, used, fullHandshakes;
    for (rapidjson::SizeType i = 0; i < log.Size(); ++i) {
        const auto& e = log[i];
        if (!e.IsObject() || !e.HasMember("connection") || !e["connection"].IsInt()) continue;
        const int c = e["connection"].GetInt();
        if (i < first) {
            before.insert(c);
            continue;
        }
        used.insert(c);
        const bool resumed = e.HasMember("tlsSessionReused") && e["tlsSessionReused"].IsTrue();
        if (!before.count(c) && !resumed) fullHandshakes.insert(c);
    }
    int opened = 0;
    for (int c : used) opened += before.count(c) ? 0 : 1;
    state.counters["connections"] = static_cast<double>(used.size());
    state.counters["opened"] = opened;
    state.counters["fullHandshakes"] = static_cast<double>(fullHandshakes.size());
}

// Whole private requests, `burst` at a time, waiting for every delivery. With
// dropConnectionsFirst the exchange closes every connection before each round (untimed).
void runAssetsBursts(benchmark::State& state, bool dropConnectionsFirst) {
    const int burst = static_cast<int>(state.range(0));
    auto a = account();
    int delivered = 0;
    GetAssetsRequest::SuccessCallback ok = [&delivered](const auto&, const auto&) { ++delivered; };
    GetAssetsRequest::FailureCallback failed = [&delivered, &state](const auto&, const auto&) {
        ++delivered;
        state.SkipWithError("request failed");
    };
    for (auto _ : state) {
        if (dropConnectionsFirst) {
            state.PauseTiming();
            sim->control("rest/drop");
            state.ResumeTiming();
        }
        delivered = 0;
        for (int i = 0; i < burst; ++i) {
            auto* rq = new GetAssetsRequest(a);
            rq->successListeners.add(&ok);
            rq->failureListeners.add(&failed);
            rq->execute(GetAssetsRequest::Url::create("cn"));
        }
        pumpUntil(delivered, burst);
    }
    state.SetItemsProcessed(state.iterations() * burst);
    reportConnections(state, burst);
}

void BM_AssetsRequests(benchmark::State& state) { runAssetsBursts(state, false); }
BENCHMARK(BM_AssetsRequests)->Arg(1)->Arg(20)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same after the exchange has closed every connection (as servers do with idle ones):
// each request needs a new connection, and a burst pays a handshake per connection it opens.
// The handshakes stay cheap when the new connections resume TLS sessions.
void BM_AssetsRequestsOnNewConnections(benchmark::State& state) { runAssetsBursts(state, true); }
BENCHMARK(BM_AssetsRequestsOnNewConnections)->Arg(1)->Arg(20)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Testing::ExchangeSim s;
    s.start();
    sim = &s;
    pointSitesAtSim();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sim = nullptr;
    return 0;
}
