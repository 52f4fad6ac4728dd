// Spot coins, pushed contract lists and the coin queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/CoinList.h"
#include "platform/win32/MessageLoopClock.h"
#include "tests/model/TestSupport.h"

using namespace Velmor::NData;
using Velmor::Util::List;

namespace {
using Coins = std::vector<std::string>;

// Keys in list order, so a comparison with a literal checks each coin's position as well as its
// presence.
Coins keys(const CoinList& l) {
    Coins out;
    for (int i = 0; i < l.size(); ++i) out.push_back(l.get(i)->getKey());
    return out;
}
Coins symbols(const CoinList& l) {
    Coins out;
    for (int i = 0; i < l.size(); ++i) out.push_back(l.get(i)->symbol);
    return out;
}

using ModelTest::contracts;

// Records the list's notices as text in the order they arrive, which lets a test check their
// sequence and the index given with each. The list receives the addresses of these callbacks and
// nothing here takes them back, so the list must not send notices once this object is gone. The
// lambdas hold this, so a copy would still write to the first object's log.
struct Events {
    std::vector<std::string> log;
    CoinList::IndexCallback added = [this](List<std::shared_ptr<Coin>>*, const int& i) {
        log.push_back("added " + std::to_string(i));
    };
    // Looks the coin up by index inside the callback, which works only because the notice comes
    // while the coin is still in the list.
    CoinList::IndexCallback removed = [this](List<std::shared_ptr<Coin>>* l, const int& i) {
        log.push_back("removed " + l->get(i)->getKey());
    };
    CoinList::IndexCallback replaced = [this](List<std::shared_ptr<Coin>>*, const int& i) {
        log.push_back("replaced " + std::to_string(i));
    };
    explicit Events(CoinList& l) {
        l.added.add(&added);
        l.removed.add(&removed);
        l.replaced.add(&replaced);
    }
};
}  // namespace

TEST(CoinList, StartsWithTheFourSpotCoins) {
    CoinList l;
    EXPECT_EQ(keys(l), (Coins{"cn.BTC", "cn.LTC", "com.BTC", "com.LTC"}));
    // For a spot coin the symbol equals the key; the two differ only for contracts such as
    // com.BTC0926.
    EXPECT_EQ(symbols(l), keys(l));
    EXPECT_EQ(l.getCurrentIndex(), 0);
    EXPECT_FALSE(l.hasFuturesContracts());
    auto c = l.get("cn.BTC");
    EXPECT_EQ(c->longName, L"中国站现货 BTC");
    EXPECT_EQ(c->shortName, L"现货 BTC");
    EXPECT_EQ(c->marketId, "0");
    EXPECT_EQ(l.get("com.LTC")->longName, L"国际站现货 LTC");
    EXPECT_EQ(l.get("com.LTC")->marketId, "3");
    EXPECT_EQ(l.getKeyBySymbol("cn.BTC"), "cn.BTC");
    // A symbol no coin carries gives an empty key.
    EXPECT_EQ(l.getKeyBySymbol("com.BTCThisWeek"), "");
    EXPECT_EQ(l.getThisWeekContractId("LTC"), "");
    EXPECT_EQ(l.findByContractId(""), nullptr);  // spot coins have no contract id
}

TEST(CoinList, ContractsTakeTheirPlaceWhateverTheOrderOfThePush) {
    // The same three contracts in four different arrival orders; each order gets a fresh list
    // below, so no earlier placement can help the next one.
    const std::vector<std::vector<std::pair<const char*, const char*>>> orders = {
        {{"2014092603401", "this_week"}, {"2014100303402", "next_week"}, {"2014122603403", "quarter"}},
        {{"2014122603403", "quarter"}, {"2014100303402", "next_week"}, {"2014092603401", "this_week"}},
        {{"2014100303402", "next_week"}, {"2014092603401", "this_week"}, {"2014122603403", "quarter"}},
        {{"2014092603401", "this_week"}, {"2014122603403", "quarter"}, {"2014100303402", "next_week"}},
    };
    for (const auto& order : orders) {
        CoinList l;
        FuturesCoinSymbol btc;
        for (const auto& p : order) {
            FuturesCoinSymbolItem item;
            item.assign(p.first, p.second);
            btc.add(item);
        }
        l.updateBtcFuturesContracts(btc);
        // LTC contracts arrive after, also out of order.
        l.updateLtcFuturesContracts(contracts({{"2014122612403", "quarter"},
                                              {"2014092612401", "this_week"},
                                              {"2014100312402", "next_week"}}));
        EXPECT_EQ(symbols(l),
                  (Coins{"cn.BTC", "cn.LTC", "com.BTC", "com.LTC", "com.BTCThisWeek",
                         "com.BTCNextWeek", "com.BTCQuarter", "com.LTCThisWeek", "com.LTCNextWeek",
                         "com.LTCQuarter"}));
        // The first place after the four spot coins. The key takes the month and day digits of the
        // contract id (2014092603401 gives 0926), while the symbol takes the contract type.
        EXPECT_EQ(l.get(4)->getKey(), "com.BTC0926");
        EXPECT_EQ(l.get(9)->getKey(), "com.LTC1226");
        EXPECT_TRUE(l.hasFuturesContracts());
    }
}

TEST(CoinList, ContractFieldsAndQueries) {
    CoinList l;
    std::vector<std::string> timers;
    // Must be set before the push, because the starter is called with the new contract's key while
    // the push is applied.
    l.deliveryTimerStarter = [&](const std::string& key) { timers.push_back(key); };
    l.updateBtcFuturesContracts(contracts({{"2014092603401", "this_week"}, {"2014122603403", "quarter"}}));
    auto c = l.get("com.BTC0926");
    EXPECT_EQ(c->kind, COIN_FUTURES);
    EXPECT_EQ(c->shortName, L"BTC0926");
    EXPECT_EQ(c->longName, L"合约当周 BTC0926");
    EXPECT_EQ(c->symbol, "com.BTCThisWeek");
    EXPECT_EQ(c->marketId, "34");
    EXPECT_EQ(c->contractId, "2014092603401");
    EXPECT_EQ(c->deliverySeconds, 0);
    EXPECT_EQ(timers, (std::vector<std::string>{"com.BTC0926", "com.BTC1226"}));
    EXPECT_EQ(c->getContractTypeLabel(), L"当周");
    EXPECT_EQ(l.get("com.BTC1226")->getContractTypeLabel(), L"季度");
    EXPECT_EQ(l.get("cn.BTC")->getContractTypeLabel(), L"");

    EXPECT_EQ(l.getKeyBySymbol("com.BTCThisWeek"), "com.BTC0926");
    EXPECT_EQ(l.findByContractId("2014122603403"), l.get("com.BTC1226"));
    EXPECT_EQ(l.getShortNameByContractId("2014122603403"), L"BTC1226");
    EXPECT_EQ(l.getShortNameByContractId("nope"), L"");
    EXPECT_EQ(l.getThisWeekContractId("BTC"), "2014092603401");
    EXPECT_EQ(l.getQuarterContractId("BTC"), "2014122603403");
    // The push held no next_week contract, so the query answers with an empty id and does not fall
    // back to a neighbouring one.
    EXPECT_EQ(l.getNextWeekContractId("BTC"), "");
    EXPECT_EQ(l.getThisWeekContractId("LTC"), "");
}

TEST(CoinList, RepeatedPushChangesOnlyWhatChanged) {
    CoinList l;
    auto initial = contracts({{"2014092603401", "this_week"}, {"2014100303402", "next_week"},
                              {"2014122603403", "quarter"}});
    l.updateBtcFuturesContracts(initial);
    auto before = l.get("com.BTC1003");
    // Attached after the first push so that the log holds only what the later pushes cause.
    Events ev(l);
    l.updateBtcFuturesContracts(initial);
    // A push identical to the current state sends no notice of any kind.
    EXPECT_TRUE(ev.log.empty());

    // After a delivery next week becomes this week: relabelled in place, one notice.
    l.updateBtcFuturesContracts(contracts({{"2014100303402", "this_week"}, {"2014122603403", "quarter"}}));
    // The removal comes first: BTC0926 leaves index 4, BTC1003 slides from 5 to 4 and is then
    // reported there. BTC1226 also moves, from 6 to 5, but its own fields are unchanged and it
    // gets no notice.
    EXPECT_EQ(ev.log, (std::vector<std::string>{"removed com.BTC0926", "replaced 4"}));
    auto after = l.get("com.BTC1003");
    // The same object, not an equal one: whoever holds the pointer sees the new symbol and names.
    EXPECT_EQ(after, before);
    EXPECT_EQ(after->symbol, "com.BTCThisWeek");
    EXPECT_EQ(after->longName, L"合约当周 BTC1003");
    EXPECT_EQ(after->contractId, "2014100303402");
    EXPECT_EQ(l.btcContractKeys.size(), 2);
    EXPECT_FALSE(l.btcContractKeys.contains("com.BTC0926"));
}

TEST(CoinList, EmptyPushRemovesOnlyThatCoinsContracts) {
    CoinList l;
    l.updateBtcFuturesContracts(contracts({{"2014092603401", "this_week"}}));
    l.updateLtcFuturesContracts(contracts({{"2014092612401", "this_week"}, {"2014122612403", "quarter"}}));
    Events ev(l);
    l.updateLtcFuturesContracts(FuturesCoinSymbol());
    // Removal runs from the back, index 6 and then 5, so taking one contract out does not shift
    // the one still to go.
    EXPECT_EQ(ev.log, (std::vector<std::string>{"removed com.LTC1226", "removed com.LTC0926"}));
    EXPECT_EQ(keys(l), (Coins{"cn.BTC", "cn.LTC", "com.BTC", "com.LTC", "com.BTC0926"}));
    EXPECT_EQ(l.ltcContractKeys.size(), 0);
    // Once true, for the rest of the run.
    l.updateBtcFuturesContracts(FuturesCoinSymbol());
    EXPECT_TRUE(l.hasFuturesContracts());
}

TEST(CoinList, UnknownContractTypeStillMakesACoinAtTheEnd) {
    CoinList l;
    l.updateBtcFuturesContracts(contracts({{"2014092603401", "bi_week"}}));
    auto c = l.get("com.BTC0926");
    EXPECT_EQ(l.indexOf(c), 4);
    // An unknown type adds no suffix, so the contract has the same symbol as the spot coin com.BTC
    // and only the key tells them apart.
    EXPECT_EQ(c->symbol, "com.BTC");
    EXPECT_EQ(c->longName, L"BTC0926");
}

TEST(FuturesCoinSymbol, BadPushedItemsAreDroppedNotTurnedIntoKeys) {
    auto doc = ModelTest::json(R"([
        {"contractId": "2014092603401", "contractType": "this_week"},
        {"contractId": "20140926", "contractType": "next_week"},
        {"contractId": "2014.9260340", "contractType": "next_week"},
        {"contractId": "2014 92603402", "contractType": "next_week"},
        {"contractId": 2014122603403, "contractType": "quarter"},
        {"contractType": "quarter"},
        "junk",
        {"contractId": "2014122603403"}
    ])");
    FuturesCoinSymbol list = FuturesCoinSymbol::parse(doc);
    // Only the first and last entries survive. A contract id that is short, malformed, numeric or
    // absent drops the item, but a missing type is tolerated and read as empty.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.get(0).contractCode, "0926");
    EXPECT_EQ(list.get(0).marketCode, "34");
    EXPECT_EQ(list.get(1).contractType, "");
    EXPECT_EQ(FuturesCoinSymbol::parse(ModelTest::json(R"({"a":1})")).size(), 0);

    // An item built by hand with a short code gives no coin.
    CoinList l;
    // Filling the fields directly bypasses both parse and assign, so this exercises the check the
    // list itself makes on contractCode before building a key.
    FuturesCoinSymbol bad;
    FuturesCoinSymbolItem item;
    item.contractId = "x";
    item.contractType = "this_week";
    item.contractCode = "09";
    bad.add(item);
    item.contractCode = ".LTC";  // would make "com.BTC.LTC", a key of three parts
    bad.add(item);
    l.updateBtcFuturesContracts(bad);
    EXPECT_EQ(l.size(), 4);
}

TEST(Coin, FaceValueRateVolumeAndSign) {
    ModelTest::Settings settings;
    CoinList l;
    l.updateLtcFuturesContracts(contracts({{"2014092612401", "this_week"}}));
    l.updateBtcFuturesContracts(contracts({{"2014092603401", "this_week"}}));
    EXPECT_EQ(l.get("cn.BTC")->getContractFaceValue(), 100);
    EXPECT_EQ(l.get("com.BTC0926")->getContractFaceValue(), 100);
    EXPECT_EQ(l.get("cn.LTC")->getContractFaceValue(), 10);
    EXPECT_EQ(l.get("com.LTC0926")->getContractFaceValue(), 10);

    settings.rate(6.5);
    settings.currency(1);
    // The rate applies to the com contract only while currency is 1; the cn coin stays at 1.0
    // under the same settings.
    EXPECT_DOUBLE_EQ(l.get("com.BTC0926")->getDisplayRate(), 6.5);
    EXPECT_DOUBLE_EQ(l.get("cn.BTC")->getDisplayRate(), 1.0);
    settings.currency(0);
    EXPECT_DOUBLE_EQ(l.get("com.BTC0926")->getDisplayRate(), 1.0);

    // Relies on the contracts setting's starting value, which nothing above has changed.
    EXPECT_TRUE(l.get("com.BTC0926")->useSecondVolume());
    settings.contracts(1);
    EXPECT_FALSE(l.get("com.BTC0926")->useSecondVolume());
    EXPECT_FALSE(l.get("cn.BTC")->useSecondVolume());

    EXPECT_EQ(getCoinSign("com.BTC0926"), L"\u0E3F");
    EXPECT_EQ(getCoinSign("cn.LTC"), L"\u0141");
}

TEST(Coin, DeliveryCountdownOnTheLocalClock) {
    using Velmor::Platform::MessageLoopClock;
    Coin c(COIN_FUTURES, "com.BTC0926");
    // The -7 marks the outputs, so a call that returns false can be seen to leave them alone.
    int64_t d = -7, h = -7, m = -7, s = -7;
    EXPECT_FALSE(c.getDeliveryCountdown(d, h, m, s));
    EXPECT_EQ(d, -7);

    // The clock has to be set before setDelivery, which is given the current wall time as the
    // start of the countdown.
    MessageLoopClock::setWallTime(1411000000);
    c.setDelivery(86400 + 3600 + 60 + 1, MessageLoopClock::wallTime());
    ASSERT_TRUE(c.getDeliveryCountdown(d, h, m, s));
    EXPECT_EQ((std::vector<int64_t>{d, h, m, s}), (std::vector<int64_t>{1, 1, 1, 1}));

    Velmor::Platform::TestLoop::advance(3662 * 1000);  // 1 h 1 min 2 s later
    ASSERT_TRUE(c.getDeliveryCountdown(d, h, m, s));
    // 90061 s less 3662 s leaves 86399 s, one second short of a day. No new setDelivery is needed,
    // as the countdown follows the clock.
    EXPECT_EQ((std::vector<int64_t>{d, h, m, s}), (std::vector<int64_t>{0, 23, 59, 59}));
    Velmor::Platform::TestLoop::advance(86400 * 1000);  // after delivery
    ASSERT_TRUE(c.getDeliveryCountdown(d, h, m, s));
    EXPECT_EQ(d, 0);
    // Now 86399 - 86400 = -1 s remain. The call still returns true and the days are 0, so a passed
    // delivery shows only in the negative seconds.
    EXPECT_LT(s, 0);
}
