// Any pushed payload on any channel either reaches the model or is dropped; nothing else may
// happen (no crash, no undefined behaviour, no exception out of the handler or its delivery).
//
// Input: the first byte chooses the channel (a row of the market or account channel table),
// the rest is the payload's JSON text; the whole input is also routed as an "m" argument.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/CoinList.h"
#include "model/CookieStore.h"
#include "model/ExchangeList.h"
#include "model/OrderBookManager.h"
#include "model/TickerList.h"
#include "model/TradeHistoryManager.h"
#include "platform/win32/MessageLoopClock.h"
#include "push/AccountSioClientMap.h"
#include "push/ExchangeSioClientMap.h"
#include "push/PushTargets.h"
#include "push/SioClient.h"
#include "rest/requests/Json.h"
#include "store/PropertyManager.h"

using namespace Velmor;
using namespace Velmor::SIO;

namespace {

struct Setup {
    std::vector<std::shared_ptr<SioEventHandler>> handlers;
    std::shared_ptr<SioClient> router;

    Setup() {
        Platform::MessageLoopClock::useVirtualTime(1000000);
        NData::PropertyManager::getInstance();
        NData::ExchangeList::getInstance();
        NData::CoinList::getInstance();
        NData::TickerList::getInstance();
        auto* accounts = NData::AccountManager::getInstance();
        const std::string key = accounts->login("cn", "fuzz", false, std::make_shared<API::CookieStore>());
        accounts->setCurrentAccount(NData::AccountList::getInstance()->get(key));
        auto* books = NData::OrderBookManager::getInstance();
        for (const char* level : {"Dot01", "Dot1", "1"}) books->acquire("cn.BTC", level);
        NData::TradeHistoryManager::getInstance()->acquire("cn.BTC");

        // Every delivery target is there, doing nothing, so that deliveries run to the end.
        auto targets = std::make_shared<PushTargets>();
        PushTargets& t = *targets;
        t.putSpotOrder = t.removeSpotOrder = [](const PushTargets::AccountPtr&, const std::string&,
                                                const PushTargets::SpotOrderPtr&) {};
        t.requestSpotAccount = t.requestBorrowAccount = t.requestFuturesAccount = [](const PushTargets::AccountPtr&) {};
        t.positionsDecoder = [](const rapidjson::Value&, bool, int) { return std::make_shared<OS::Object>(); };
        t.orderDecoder = [](const rapidjson::Value&) {
            FuturesOrderDecode d;
            d.order = std::make_shared<OS::Object>();
            return d;
        };

        router = std::make_shared<SioClient>("cn", "");
        for (const MarketChannelRow& row : kMarketChannelTable) {
            auto h = ExchangeSioClientMap::makeHandler(row, targets);
            handlers.push_back(h);
            if (std::string(row.site) == "cn") router->addHandler(h);
        }
        for (const AccountChannelRow& row : kAccountChannelTable) {
            auto h = AccountSioClientMap::makeHandler(row, key, targets);
            handlers.push_back(h);
            router->addHandler(h);
        }
        // Some handlers see a resubscription now and then.
        for (size_t i = 0; i < handlers.size(); i += 3) handlers[i]->onChannelSubscribed();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup* setup = new Setup();
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);

    SioEventHandler& handler = *setup->handlers[data[0] % setup->handlers.size()];
    rapidjson::Document doc;
    doc.Parse(text.c_str() + 1, size - 1);
    if (!doc.HasParseError()) {
        if (data[0] & 0x80) handler.onChannelSubscribed();
        handler.onEvent(doc);
    }
    setup->router->onMessage(text);
    Platform::TestLoop::runUntilIdle();
    return 0;
}
