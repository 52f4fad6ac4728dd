#pragma once
// Shared set-up of the futures model suites: the contracts of both coins in the coin list,
// logged-in accounts, prices put into the ticker list as a push would, JSON payloads, and a
// position load that ends when the test says.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "core/Task.h"
#include "core/TaskManager.h"
#include "futures/FuturesPositionManager.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/CoinList.h"
#include "model/CookieStore.h"
#include "model/FuturesCoinSymbol.h"
#include "model/TickerList.h"
#include "platform/win32/MessageLoopClock.h"
#include "store/PropertyManager.h"

namespace FuturesTest {

using namespace Velmor;
using namespace Velmor::NData;

// Contract ids: the contract code is the four characters after the first four.
inline const char* const kBtcWeek = "2014092603401";     // com.BTC0926, this week
inline const char* const kBtcNext = "2014100303402";     // com.BTC1003, next week
inline const char* const kBtcQuarter = "2014122603403";  // com.BTC1226, quarter
inline const char* const kLtcWeek = "2014092612401";     // com.LTC0926, this week
inline const char* const kLtcQuarter = "2014122612403";  // com.LTC1226, quarter

inline rapidjson::Document json(const std::string& text) {
    rapidjson::Document d;
    d.Parse(text.c_str());
    EXPECT_FALSE(d.HasParseError()) << text;
    return d;
}

inline FuturesCoinSymbol contractList(std::initializer_list<std::pair<const char*, const char*>> items) {
    FuturesCoinSymbol list;
    for (const auto& it : items) {
        FuturesCoinSymbolItem item;
        EXPECT_TRUE(item.assign(it.first, it.second));
        list.add(item);
    }
    return list;
}

// Every contract of the suites in the coin list (again, after a test delivered one).
inline void listContracts() {
    CoinList& coins = *CoinList::getInstance();
    coins.updateBtcFuturesContracts(
        contractList({{kBtcWeek, "this_week"}, {kBtcNext, "next_week"}, {kBtcQuarter, "quarter"}}));
    coins.updateLtcFuturesContracts(contractList({{kLtcWeek, "this_week"}, {kLtcQuarter, "quarter"}}));
}

// The last price of a coin as a pushed ticker brings it: the ticker list's `replaced` hears it.
inline void setLast(const std::string& coinKey, double last) {
    TickerList& tickers = *TickerList::getInstance();
    std::shared_ptr<Ticker> t = tickers.get(coinKey);
    t->last = last;
    tickers.set(tickers.indexOf(t), t);
}

inline std::shared_ptr<Account> login(const std::string& site, const std::string& name) {
    AccountManager& manager = *AccountManager::getInstance();
    manager.login(site, name, false, std::make_shared<API::CookieStore>());
    return AccountList::getInstance()->get(makeAccountKey(site, name));
}

inline void runLoop() { Platform::TestLoop::runUntilIdle(); }

// A load that runs until the test ends it; a second load of the same (account, coin) while
// one runs is its duplicate.
class HeldTask : public OS::Task {
    VELMOR_CLASS_ID(HeldTask, OS::Task)
public:
    HeldTask(std::string coin, std::shared_ptr<Account> account) : coin(std::move(coin)), account(std::move(account)) {}
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override {
        auto* o = dynamic_cast<HeldTask*>(other.get());
        return other.get() == this || (o && o->account == account && o->coin == coin);
    }
    void end() { finish(); }
    void refuse() { fail(std::make_shared<OS::Exception>()); }

    const std::string coin;
    const std::shared_ptr<Account> account;

protected:
    void run() override {}
};

// Installs a position loader that records the loads it was asked for.
struct HeldLoads {
    std::vector<std::shared_ptr<HeldTask>> made;
    const FuturesPositionManager::TaskFactory factory =
        [this](const std::string& coin, const std::shared_ptr<Account>& account) -> std::shared_ptr<OS::Task> {
        auto t = std::make_shared<HeldTask>(coin, account);
        made.push_back(t);
        return t;
    };
    HeldLoads() { FuturesPositionManager::getInstance()->attach(factory); }
    ~HeldLoads() {
        for (auto& t : made)
            if (t->getState() == OS::TASK_RUNNING) t->end();
        runLoop();
        FuturesPositionManager::getInstance()->detach();
    }
    int running() const {
        int n = 0;
        for (const auto& t : made) n += t->getState() == OS::TASK_RUNNING;
        return n;
    }
};

// Display settings for one test, put back after it.
struct Settings {
    Settings() { reset(); }
    ~Settings() { reset(); }
    static void reset() {
        auto* p = PropertyManager::getInstance();
        p->setDouble("usdCnyRate", 1.0);
        p->setInt64("showCurrencyType", 0);
        p->setInt64("showContractType", 0);
        runLoop();
    }
    void rate(double r) { PropertyManager::getInstance()->setDouble("usdCnyRate", r); }
    void currency(int v) { PropertyManager::getInstance()->setInt64("showCurrencyType", v); }
};

}  // namespace FuturesTest
