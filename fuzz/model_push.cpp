// Any pushed payload either decodes or is refused with the model's exception; nothing
// else may happen (no crash, no undefined behaviour, no other exception).
#include <cstddef>
#include <cstdint>
#include <string>

#include <rapidjson/document.h>

#include "core/Exception.h"
#include "model/CoinList.h"
#include "model/FuturesCoinSymbol.h"
#include "model/OrderBook.h"
#include "model/Ticker.h"
#include "model/TradeHistoryItemList.h"
#include "store/PropertyManager.h"

using namespace Velmor::NData;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first input and kept for the rest of the run, so later payloads act on the
    // coins, book and trades that earlier ones left. The property manager is created before the
    // coin list is constructed.
    static CoinList* coins = [] {
        PropertyManager::getInstance();
        return new CoinList();
    }();
    static OrderBookItemList* depth = new OrderBookItemList();
    static TradeHistoryItemList* trades = new TradeHistoryItemList();

    rapidjson::Document doc;
    doc.Parse(reinterpret_cast<const char*>(data), size);
    // Text that is not JSON stops here. What goes on may have a root of any JSON type.
    if (doc.HasParseError()) return 0;

    // Each decoder has its own try block, so a refusal by one does not keep the next from seeing
    // the same document.
    try {
        SpotTicker t("cn.BTC");
        t.parse(doc, *coins);
    } catch (const Velmor::OS::Exception&) {
    }
    try {
        auto update = OrderBookItemList::parseSpot(doc, 2);
        // IsObject comes first because HasMember may only be asked of an object.
        depth->mergeUpdate(*update, doc.IsObject() && doc.HasMember("unity"));
    } catch (const Velmor::OS::Exception&) {
    }
    try {
        OrderBookItemList::parseSpotStrings(doc, 3);
    } catch (const Velmor::OS::Exception&) {
    }
    try {
        auto fut = OrderBookItemList::parseFutures(doc, 2);
        fut->accumulateBids(10);
        fut->accumulateAsks(10);
    } catch (const Velmor::OS::Exception&) {
    }
    try {
        trades->addFromJson(doc, true, false);
    } catch (const Velmor::OS::Exception&) {
    }
    // Stands outside the try blocks: even the model's own exception would end the run here.
    FuturesCoinSymbol contracts = FuturesCoinSymbol::parse(doc);
    coins->updateBtcFuturesContracts(contracts);
    return 0;
}
