// Any pushed payload on any channel either reaches the model or is dropped; nothing else may
// happen (no crash, no undefined behaviour, no exception out of the handler or its delivery).
//
// Input: the first byte chooses the channel (a row of the market or account channel table),
// the rest is the payload's JSON text; the whole input is also routed as an "m" argument.
//
// Depth read straight from the text: the payload, as the data of a depth channel of each
// form, must decode to the same verdict and the same levels, bit for bit, as its parsed
// document gives; a difference aborts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
#include "model/DepthLevelCapture.h"
#include "model/OrderBookItemList.h"
#include "push/AccountSioClientMap.h"
#include "push/MarketChannelKinds.h"
#include "push/PushTextReader.h"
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

// The levels of a depth payload, or why there are none.
struct DepthOutcome {
    bool refused = false;
    std::vector<NData::DepthLevel> bids, asks;
    bool operator==(const DepthOutcome& o) const {
        auto same = [](const std::vector<NData::DepthLevel>& a, const std::vector<NData::DepthLevel>& b) {
            return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
        };
        return refused == o.refused && same(bids, o.bids) && same(asks, o.asks);
    }
};

DepthOutcome decodeDepth(const NData::DepthForm& form, const rapidjson::Value& data, NData::DepthLevelCapture* sides) {
    DepthOutcome o;
    NData::OrderBookItemList list;
    try {
        NData::OrderBookItemList::parseInto(data, 2, form, list, sides);
    } catch (const OS::Exception&) {
        o.refused = true;
        return o;
    }
    o.bids = list.bids.levels();
    o.asks = list.asks.levels();
    return o;
}

int nesting(const rapidjson::Value& v) {
    int deepest = 0;
    if (v.IsArray())
        for (const auto& e : v.GetArray()) deepest = std::max(deepest, nesting(e));
    else if (v.IsObject())
        for (const auto& m : v.GetObject()) deepest = std::max(deepest, nesting(m.value));
    else
        return 0;
    return deepest + 1;
}

void checkDepthBothWays(const std::string& payload) {
    static const auto targets = std::make_shared<PushTargets>();
    static const std::shared_ptr<SioEventHandler> depth[] = {
        std::make_shared<OrderBookHandler>("cn.BTC.orderBook_Dot01", "vq_btc_depth_driven_200", true, targets),
        std::make_shared<OrderBookHandler>("com.BTCThisWeek.orderBook_0usd", "vq_btc_future_depth_this_week_driven_200",
                                           true, targets),
        std::make_shared<OrderBookDepthMergeHandler>("cn.BTC.orderBook_1", "vq_btc_depth_merge", true, targets),
    };
    static PushTextReader reader;
    for (const auto& h : depth) {
        const std::string text = "[{\"type\":\"" + h->getChannel() + "\",\"data\":" + payload + "}]";
        std::string parsedCopy = text, readCopy = text;
        rapidjson::Document whole;
        whole.ParseInsitu(&parsedCopy[0]);
        rapidjson::MemoryPoolAllocator<> pool;
        PushTextReader::Document doc(&pool);
        const PushTextReader::Routes routes{{h->getChannel(), h}};
        const bool read = reader.parse(&readCopy[0], doc, routes);
        // Only nesting beyond the bound may part the two: the reader refuses it.
        if (read && whole.HasParseError()) std::abort();
        if (!read && !whole.HasParseError() && nesting(whole) <= kMaxPushDepth) std::abort();
        if (!read || whole.HasParseError()) continue;
        const rapidjson::Value& before = whole[0]["data"];
        if (before.IsNull()) continue;
        NData::DepthLevelCapture* sides = reader.sidesOf(0);  // none when the data is not an object
        if (!(decodeDepth(*h->depthForm(), before, nullptr) == decodeDepth(*h->depthForm(), doc[0]["data"], sides)))
            std::abort();
    }
}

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
    checkDepthBothWays(text.substr(1));
    return 0;
}
