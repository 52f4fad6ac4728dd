// Feeds one reply body to the decoder of every request kind. A decoder may refuse a body by
// throwing (the exchange then reports JSONException); it must never crash, hang or touch
// memory it does not own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/ExchangeList.h"
#include "model/OHLCDataGroup.h"
#include "rest/requests/AssetRequests.h"
#include "rest/requests/FuturesRequests.h"
#include "rest/requests/Json.h"
#include "rest/requests/LendingRequests.h"
#include "rest/requests/LoginRequests.h"
#include "rest/requests/OHLCDataRequest.h"
#include "rest/requests/SpotOrder.h"
#include "rest/requests/SpotOrderRequests.h"
#include "rest/requests/StrategyRequests.h"
#include "rest/requests/TradingRecordDecoders.h"

using namespace Velmor;
using namespace Velmor::API;

namespace {

// Walks what the trading models' decoders would get, touching every value.
size_t walk(const rapidjson::Value* v) {
    // An absent value counts as nothing and must not be dereferenced.
    if (!v) return 0;
    // The value itself counts 1 and its direct children are added: [{"a":1,"b":2},5] gives 1 + 2 +
    // 1 = 4. An object adds its member count, and a scalar stays at 1.
    size_t n = 1;
    if (v->IsArray())
        for (const auto& e : v->GetArray()) n += e.IsObject() ? e.MemberCount() : 1;
    else if (v->IsObject())
        n += v->MemberCount();
    return n;
}

// Takes the elements of a page read while the reply is parsed, touching every value.
class WalkingReader : public RecordArrayReader {
public:
    // The count runs on over all elements a reader is given; nothing sets it back between them.
    void beginElement(bool isObject) override { n_ += isObject ? 2 : 1; }
    void member(std::string_view key, const rapidjson::Value& v) override {
        // The key length is added whatever the value is: "id":"abc" adds 2 + 3 = 5 and "id":7 adds
        // 2 + 1 = 3. A boolean, null or nested value adds only the key length.
        n_ += key.size() + (v.IsString() ? v.GetStringLength() : v.IsNumber() ? 1 : 0);
    }
    // The result is a fresh empty object that does not depend on what was read, so even a page
    // without elements yields a non-null one.
    std::shared_ptr<OS::Object> finish() override { return std::make_shared<OS::Object>(); }

private:
    size_t n_ = 0;
};

void installDecoders() {
    TradingRecordDecoders d;
    auto list = [](const rapidjson::Value* a) -> std::shared_ptr<OS::Object> {
        walk(a);
        return std::make_shared<OS::Object>();
    };
    d.spotIcebergOrders = d.spotOcoOrders = d.spotTrailOrders = d.spotTriggerOrders = d.spotTWAPOrders = list;
    d.futuresOrders = d.futuresTrailOrders = d.borrows = d.borrowDetails = d.repayRecords = list;
    d.futuresAccount = list;
    // These two entries take extra arguments, which are ignored. The lambdas hold their own copy
    // of list, so they stay valid after this function returns.
    d.futuresPositions = [list](const rapidjson::Value* a, const std::string&) { return list(a); };
    d.borrowInfo = [list](int, const rapidjson::Value* root) { return list(root); };
    // Each call makes a new reader, owned by the caller, so no count is shared between pages.
    d.futuresOrdersReader = d.borrowsReader = [] { return std::make_unique<WalkingReader>(); };
    setTradingRecordDecoders(d);
}

// Process-wide preparation, done in the constructor so that one static object runs it once, before
// the first body is decoded.
struct Setup {
    Setup() {
        installDecoders();
        // Sites only (no account: its refresh needs the UI thread's handler).
        NData::ExchangeList::getInstance();
    }
};

// Runs one decoder and swallows whatever it throws, of any type, so the decoders after it still
// get the body. Only C++ exceptions are absorbed: a crash, a hang or a sanitizer report still ends
// the run.
template <typename F>
void guarded(F f) {
    try {
        f();
    } catch (...) {
        // A refusal; the exchange turns it into JSONException.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    // Built from pointer and length, so zero bytes inside the input stay part of the body.
    const std::string body(reinterpret_cast<const char*>(data), size);
    // A null account, for the one decoder below that takes an account.
    const std::shared_ptr<NData::Account> noAccount;

    // The order elements of an orders reply, as they are decoded for an account of each site.
    guarded([&] {
        // The document must outlive the loop, since orders and its elements point into it.
        rapidjson::Document doc;
        Json::parse(doc, body);
        // A null result, when no such array is found, skips the loop.
        if (const rapidjson::Value* orders = Json::findArray(doc, "orders"))
            for (const auto& e : orders->GetArray()) {
                // Each element goes through both site forms under separate guards, so a refusal
                // for one site skips neither the other site nor the remaining elements.
                guarded([&] { NData::SpotOrder::fromJson(e, "cn"); });
                guarded([&] { NData::SpotOrder::fromJson(e, "com"); });
            }
    });
    // From here on each request decoder gets the same unchanged body, whatever kind of reply it
    // resembles, under a guard of its own.
    guarded([&] { ActivityRequest::decode(body); });
    guarded([&] { AutoConvertRequest::decode(body); });
    guarded([&] { BorrowCancelRequest::decode(body); });
    guarded([&] { BorrowDetailRequest::decode(body); });
    guarded([&] { BorrowRecordRequest::decode(body); });
    guarded([&] { BorrowSubmitRequest::decode(body); });
    guarded([&] { BorrowsRequest::decode(body); });
    guarded([&] { CancelSpotOrderRequest::decode(body, noAccount); });
    guarded([&] { CheckVersionRequest::decode(body); });
    guarded([&] { DeliveryTimerRequest::decode(body); });
    guarded([&] { FuturesAddFixedBondRequest::decode(body); });
    guarded([&] { FuturesBatchCancelRequest::decode(body); });
    guarded([&] { FuturesCrossLeverRequest::decode(body); });
    guarded([&] { FuturesDealAllRequest::decode(body); });
    guarded([&] { FuturesEntrustDetailRequest::decode(body); });
    guarded([&] { FuturesMarginModeRequest::decode(body); });
    guarded([&] { FuturesOrderCancelRequest::decode(body); });
    guarded([&] { FuturesOrderRequest::decode(body); });
    guarded([&] { FuturesPositionRequest::decode(body, "BTC"); });
    guarded([&] { FuturesSubFixedBondRequest::decode(body); });
    guarded([&] { FuturesTradeRequest::decode(body); });
    guarded([&] { FuturesTrailCancelRequest::decode(body); });
    guarded([&] { FuturesTrailOrdersRequest::decode(body); });
    guarded([&] { FuturesTrailTradeRequest::decode(body); });
    guarded([&] { FuturesTransferRequest::decode(body); });
    guarded([&] { GetAssetsRequest::decode(body); });
    guarded([&] { GoogleAuthRequest::decode(body); });
    guarded([&] { LoginRequest::decode(body); });
    guarded([&] {
        // The rows as a series takes them: a full load, the longer periods rebuilt from it, then
        // the same rows as a poll answer merged and rebuilt again.
        auto rows = OHLCDataRequest::decode(body);
        std::vector<NData::OHLCDataItem> bars;
        // The flag alternates, true for rows 0, 2, 4 and false for the others, so one reply
        // exercises both settings of the conversion.
        for (int i = 0; i < rows->items->size(); ++i) bars.push_back(rows->items->get(i)->toBar(6.5, i % 2 == 0));
        // The group outlives the input, so each load meets the series that earlier inputs left,
        // including those of a run cut short by an exception.
        static NData::OHLCDataGroup group("cn.BTC");
        group.get(NData::kPeriod01m)->reload(bars.data(), bars.size());
        // The longer periods start from the first row alone, and aggregateAll then works on them
        // from the one-minute series. An empty reply passes a count of 0, because there is no
        // first bar to read.
        for (int p = 1; p < NData::kPeriodCount; ++p) group.get(p)->reload(bars.data(), bars.empty() ? 0 : 1);
        group.aggregateAll();
        // Splits by integer division: 5 bars give half = 2, so bars 2 to 4 are merged again. One
        // bar gives half = 0 and merges that bar; no bars merge a count of 0.
        const size_t half = bars.size() / 2;
        group.get(NData::kPeriod01m)->mergeNewest(bars.data() + half, bars.size() - half);
        group.aggregateAll();
    });
    guarded([&] { RepayInfoRequest::decode(body); });
    guarded([&] { RepayRecordRequest::decode(body); });
    guarded([&] { RepaySubmitRequest::decode(body); });
    guarded([&] { SpotIcebergCancelRequest::decode(body); });
    guarded([&] { SpotIcebergOrdersRequest::decode(body); });
    guarded([&] { SpotIcebergTradeRequest::decode(body); });
    guarded([&] { SpotOcoCancelRequest::decode(body); });
    guarded([&] { SpotOcoOrdersRequest::decode(body); });
    guarded([&] { SpotOcoTradeRequest::decode(body); });
    guarded([&] { SpotTWAPCancelRequest::decode(body); });
    guarded([&] { SpotTWAPOrdersRequest::decode(body); });
    guarded([&] { SpotTWAPTradeRequest::decode(body); });
    guarded([&] { SpotTradeRequest::decode(body); });
    guarded([&] { SpotTrailCancelRequest::decode(body); });
    guarded([&] { SpotTrailOrdersRequest::decode(body); });
    guarded([&] { SpotTrailTradeRequest::decode(body); });
    guarded([&] { SpotTriggerCancelRequest::decode(body); });
    guarded([&] { SpotTriggerOrdersRequest::decode(body); });
    guarded([&] { SpotTriggerTradeRequest::decode(body); });
    guarded([&] { TickerInfoRequest::decode(body); });
    guarded([&] { UserConfigRequest::decode(body); });
    guarded([&] { UserInfoFuturesRequest::decode(body); });
    guarded([&] { UserInfoRequest::decode(body); });
    return 0;
}
