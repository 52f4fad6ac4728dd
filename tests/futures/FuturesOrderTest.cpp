// Futures order records and their managers: REST and push decoding with the display texts,
// the unknown type, coin and lever-rate cases, the push rule moving orders between the open
// list and the history, cancel states and how a cancel ends, contract removal, and the trail
// orders with their replace-if-different loading and cancels.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "futures/FuturesOrder.h"
#include "futures/FuturesOrderDecoders.h"
#include "futures/FuturesOrderHistoryManager.h"
#include "futures/FuturesNumbers.h"
#include "futures/FuturesOrderList.h"
#include "futures/FuturesOrderPendingManager.h"
#include "futures/FuturesTrailOrderManagers.h"
#include "model/Account2Maps.h"
#include "model/AccountKeys.h"
#include "rest/requests/FuturesRequests.h"
#include "tests/futures/FuturesTestSupport.h"

using namespace FuturesTest;

namespace {

// Goes through decodeRest, where the numbers arrive as JSON numbers and the coin comes with the
// reply as symbol. Orders made by pushed() take the other decoder and have no coin until
// resolveCoin.
std::shared_ptr<FuturesOrder> restOrder(const std::string& body) {
    auto order = std::make_shared<FuturesOrder>();
    order->decodeRest(json(body));
    return order;
}

// The id is spliced in without quotes and so arrives as a JSON number, while the other members are
// strings. The fixed figures give every such order a margin of 3 * 100 / 2500 / 10 = 0.012, which
// later tests count on.
std::shared_ptr<FuturesOrder> pushed(const std::string& id, const char* status, const char* contract = kBtcWeek) {
    return FuturesOrder::decodePush(json(std::string("{\"orderid\":") + id + ",\"status\":\"" + status +
                                         "\",\"contract_id\":\"" + contract +
                                         "\",\"price\":\"2500\",\"amount\":\"3\",\"unit_amount\":\"100\","
                                         "\"lever_rate\":\"10\",\"type\":\"1\"}"));
}

// Records the load and cancel tasks the managers start.
struct Started {
    // Loads are noted as kind and coin, such as "pendingBTC", and cancels as kind, site, id and
    // contract, such as "cancelcom:21:" followed by the contract id. The tests compare these
    // strings to see which tasks were started, and how often.
    std::vector<std::string> loads, cancels;
    std::vector<std::shared_ptr<HeldTask>> held;
    // The factories capture this, so the object must stay where it was built for as long as the
    // managers are attached. All six are filled in before attach hands them to the managers.
    Started() {
        auto load = [this](const char* what) {
            return [this, what](const std::string& coin, const std::shared_ptr<Account>& a) -> std::shared_ptr<OS::Task> {
                loads.push_back(std::string(what) + coin);
                auto t = std::make_shared<HeldTask>(std::string(what) + coin, a);
                held.push_back(t);
                return t;
            };
        };
        auto cancel = [this](const char* what) {
            return [this, what](const std::string& site, const std::string& id, const std::string& contract,
                                const std::shared_ptr<Account>& a) -> std::shared_ptr<OS::Task> {
                cancels.push_back(std::string(what) + site + ":" + id + ":" + contract);
                auto t = std::make_shared<HeldTask>(what + id, a);
                held.push_back(t);
                return t;
            };
        };
        factories.pending = load("pending");
        factories.history = load("history");
        factories.cancel = cancel("cancel");
        factories.trailPending = load("trailPending");
        factories.trailHistory = load("trailHistory");
        factories.trailCancel = cancel("trailCancel");
        forEachManager([this](FuturesOrderTaskUser& m) { m.attach(factories); });
    }
    // The order matters: running tasks end and the loop runs while the managers are still
    // attached, and only then are they detached. The managers are singletons that outlive this
    // object, so a factory left with them would write into destroyed vectors.
    ~Started() {
        for (auto& t : held)
            if (t->getState() == OS::TASK_RUNNING) t->end();
        runLoop();
        forEachManager([](FuturesOrderTaskUser& m) { m.detach(); });
    }
    // Constructor and destructor both walk this one list, so a manager added here is attached and
    // detached alike.
    template <typename F>
    static void forEachManager(F&& f) {
        f(*FuturesOrderPendingManager::getInstance());
        f(*FuturesOrderHistoryManager::getInstance());
        f(*FuturesTrailOrderPendingManager::getInstance());
        f(*FuturesTrailOrderHistoryManager::getInstance());
    }
    FuturesOrderTaskFactories factories;
    // Stands for the tasks finishing without a reply: no orders are delivered, so a test hands
    // them over itself through onOrdersLoaded. Tasks that have already ended are skipped, which
    // lets the destructor go over the same list again.
    void endAll() {
        for (auto& t : held)
            if (t->getState() == OS::TASK_RUNNING) t->end();
        runLoop();
    }
};

class FuturesOrderTest : public ::testing::Test {
protected:
    // Contracts are listed before each test because the coin of a pushed order is looked up from
    // its contract id. The result of getInstance is dropped; the call is there so that the pending
    // manager exists before the test body runs.
    void SetUp() override {
        listContracts();
        FuturesOrderPendingManager::getInstance();
    }
    Settings settings;
};

}  // namespace

// A margin and a profit the exchange gives with four places or fewer read as given, rounded
// up or down: 0.28 * 10^4 lies just above 2800 and 0.29 * 10^4 just below 2900, and they once
// read 0.2801 and 0.2899, unlike the position row and the account bar.
TEST_F(FuturesOrderTest, FiguresWithFewPlacesReadAsTheExchangeGivesThem) {
    auto o = restOrder(
        "{\"amount\":3,\"bond\":0.28,\"contractId\":20140926111101,\"createdDate\":1411641600000,"
        "\"dealAmount\":1,\"fee\":0.0001,\"leverRate\":10,\"orderId\":1,\"price\":600,"
        "\"priceAvg\":601.5,\"status\":2,\"symbol\":0,\"systemType\":0,\"type\":3,\"unitAmount\":100,"
        "\"closeProfit\":0.29}");
    EXPECT_EQ(o->bondText(), L"0.2800");
    EXPECT_EQ(o->closeProfitText(), L"0.2900");
    // The order's text must match the shared rounding helper called directly with four places, so
    // that a profit reads the same wherever that helper is used.
    EXPECT_EQ(o->closeProfitText(), NData::figureText(0.29, 4, NData::Rounding::Down));
}

TEST_F(FuturesOrderTest, RestOrderTexts) {
    auto o = restOrder(
        "{\"amount\":3,\"bond\":0.01234,\"contractId\":20140926111101,\"createdDate\":1411641600000,"
        "\"dealAmount\":1,\"fee\":0.00012,\"leverRate\":10,\"orderId\":123456789012,\"price\":600,"
        "\"priceAvg\":601.5,\"status\":3,\"symbol\":0,\"systemType\":0,\"type\":3,\"unitAmount\":100,"
        "\"closeProfit\":-0.123456}");
    EXPECT_EQ(o->orderId, "123456789012");
    // Decoding keeps numbers; the texts are made on the first read.
    EXPECT_FALSE(o->hasTexts());
    // The month and day are cut out of the contract id (2014 0926 111101) and the coin follows
    // from symbol 0. This first read makes all the texts at once, as hasTexts then shows.
    EXPECT_EQ(o->contractText(), L"0926BTC");
    EXPECT_TRUE(o->hasTexts());
    EXPECT_EQ(o->contractIdText(), L"20140926111101");
    EXPECT_EQ(o->leverRateText(), L"10");
    EXPECT_EQ(o->typeNumberText(), L"3");
    EXPECT_EQ(o->amountNumberText(), L"3");
    EXPECT_EQ(o->priceNumberText(), L"600.00");
    EXPECT_EQ(o->dealAmountNumberText(), L"1");
    EXPECT_EQ(o->priceAvgNumberText(), L"601.50");
    EXPECT_EQ(o->statusNumberText(), L"3");
    EXPECT_EQ(o->priceAvgText(), L"$601.50");
    EXPECT_EQ(o->dealAmountText(), L"1张");
    EXPECT_EQ(o->typeText(), L"卖出平多");
    EXPECT_EQ(o->statusText(), L"其它");
    EXPECT_EQ(o->priceText(), L"$600.00");
    // Margin and profit round in opposite directions: 0.01234 goes up to 0.0124, while -0.123456
    // goes down to -0.1235.
    EXPECT_EQ(o->bondText(), L"0.0124");
    EXPECT_EQ(o->closeProfitText(), L"-0.1235");
    EXPECT_EQ(o->feeText(), L"0.0001");
    // 1411641600000 is in milliseconds and stands for 10:40:00 UTC, so eight hours are added
    // whatever the zone of the machine.
    EXPECT_EQ(o->createdTimeText(), L"2014-09-25 18:40:00");  // the exchange's time, UTC+8
    EXPECT_EQ(o->amountText(), L"3张");

    // With a rate of 6.8 the price of 600 becomes 600 * 6.8 = 4080.0, with one decimal instead of
    // two. The second call, with the same mode but another sign, leaves that text as it is.
    settings.rate(6.8);
    o->formatValueText(1, L"\u00A5");
    EXPECT_EQ(o->priceText(), L"\u00A54080.0");
    o->formatValueText(1, L"$");
    EXPECT_EQ(o->priceText(), L"\u00A54080.0");

    // A filled order is valued at its average price, as no price is given here: 3 * 100 / 620 =
    // 0.4839, rounded up to 0.49. The missing dealAmount decodes as 0 and reads 0.00.
    auto filled = restOrder("{\"amount\":3,\"status\":2,\"unitAmount\":100,\"priceAvg\":620,\"symbol\":0}");
    filled->formatAmountText(1, L"\u0E3F");
    EXPECT_EQ(filled->amountText(), L"\u0E3F0.49");
    EXPECT_EQ(filled->dealAmountText(), L"\u0E3F0.00");
}

// The texts are kept until updateTexts, which makes them again from the numbers as they are
// then (a delivered push learns its coin first) and ends a cancel state.
TEST_F(FuturesOrderTest, UpdateTextsRemakesTheKeptTexts) {
    auto o = pushed("7", "0", kLtcWeek);
    EXPECT_FALSE(o->hasTexts());
    o->resolveCoin();
    EXPECT_EQ(o->contractText(), L"0926LTC");
    // Writing to a number field does not touch texts already made. Code that changes an order must
    // call updateTexts afterwards, or the row keeps showing 2500.
    o->price = 2600;
    o->cancelState = CANCEL_RUNNING;
    EXPECT_EQ(o->priceText(), L"$2500.00") << "kept until updateTexts";
    o->updateTexts();
    EXPECT_EQ(o->cancelState, CANCEL_NONE);
    EXPECT_EQ(o->priceText(), L"$2600.00");
    EXPECT_EQ(o->contractText(), L"0926LTC");
    // A display mode asked for before the first read applies to the texts it makes.
    auto fresh = pushed("8", "0", kLtcWeek);
    fresh->resolveCoin();
    // Mode 2 keeps the count and puts the given unit behind it, unlike mode 1, which converts to
    // coins and puts the sign in front. The price text is not affected.
    fresh->formatAmountText(2, L"x");
    EXPECT_EQ(fresh->amountText(), L"3x");
    EXPECT_EQ(fresh->priceText(), L"$2500.00");
}

namespace {

// Every field of an order, as text, to compare two decodings of one reply.
std::string fieldsOf(const FuturesOrder& o) {
    std::string s = o.contractId + "|" + o.createdDate + "|" + o.orderId;
    for (int32_t v : {o.amount, o.dealAmount, o.status, o.symbol, o.systemType, o.type, o.cancelState})
        s += "|" + std::to_string(v);
    for (double v : {o.bond, o.fee, o.leverRate, o.price, o.priceAvg, o.unitAmount, o.closeProfit}) {
        // %a writes a double exactly, in hexadecimal, so a difference in the last bit between the
        // two decodings shows up where a rounded decimal could hide it. The longest finite value
        // takes 24 characters, which with the bar and the closing null fits the buffer.
        char buf[32];
        std::snprintf(buf, sizeof buf, "|%a", v);
        s += buf;
    }
    return s;
}

std::vector<std::string> ordersOf(const std::shared_ptr<API::FuturesOrderResponse>& r) {
    std::vector<std::string> out;
    // The cast is to a reference, so a list of another type throws and fails the test instead of
    // being compared as empty. The orders pointer is followed without a check, so even a reply
    // without orders has to come with a list.
    for (const auto& o : dynamic_cast<const FuturesOrderList&>(*r->orders).orders()) out.push_back(fieldsOf(*o));
    return out;
}

}  // namespace

// A page of orders is decoded while it is parsed; it must hold what decoding the parsed tree
// gives, field for field, for odd replies too.
TEST_F(FuturesOrderTest, APageReadWhileParsedHoldsWhatTheParsedTreeHolds) {
    // The test asks only that both ways agree, not which result is right: whether 7 or 8.5 wins
    // for the repeated price is left open, but both decoders must pick the same. The last body
    // breaks off inside the array, so a failed parse is compared too.
    const std::string bodies[] = {
        R"({"result":true,"orders":[{"amount":3,"bond":0.01234,"contractId":20140926111101,
            "createdDate":1411641600000,"dealAmount":1,"fee":-0.0001,"leverRate":10,"orderId":123456789,
            "price":601.25,"priceAvg":600.5,"status":1,"symbol":0,"systemType":2,"type":4,"unitAmount":100,
            "closeProfit":0.5},{"orderId":2}]})",
        // Values of other types, out of range, repeated keys, nested members of the same names.
        R"({"result":true,"orders":[{"amount":3.9,"dealAmount":5e10,"status":"1","type":-2.5,"price":"601",
            "orderId":-5,"contractId":18446744073709551615,"createdDate":1.5,"fee":null,"price":7,"price":8.5,
            "n":{"price":9,"orderId":8},"m":[{"orderId":7}],"leverRate":true}]})",
        // Elements that are not objects make no order.
        R"({"result":true,"orders":[1,{"orderId":2},[],null,"x",{}]})",
        R"({"result":true,"orders":[]})",
        R"({"result":false,"orders":[{"orderId":1}]})",
        R"({"result":true,"orders":{"orderId":1}})",
        R"({"result":true})",
        R"({"result":true,"orders":[{"orderId":1}],"orders":[{"orderId":2}]})",
        R"({"result":true,"orders":[{"orderId":1},)",
    };
    API::updateTradingRecordDecoders(&putFuturesOrderDecoders);
    for (const std::string& body : bodies) {
        const auto whileParsed = ordersOf(API::FuturesOrderRequest::decode(body));
        // Without a reader the request falls back to decoding the parsed tree, which is the result
        // to compare with. The decoders are shared state, so they are put back before the next
        // body; otherwise later rounds would compare the tree with itself.
        API::updateTradingRecordDecoders([](API::TradingRecordDecoders& d) { d.futuresOrdersReader = nullptr; });
        const auto fromTree = ordersOf(API::FuturesOrderRequest::decode(body));
        API::updateTradingRecordDecoders(&putFuturesOrderDecoders);
        EXPECT_EQ(whileParsed, fromTree) << body;
    }
    // Equal results could both be wrong or empty, so one count is fixed: of the six elements only
    // {"orderId":2} and the empty object are objects, and each makes an order.
    EXPECT_EQ(ordersOf(API::FuturesOrderRequest::decode(bodies[2])).size(), 2u);
}

// A trail order's row texts, made on the first read and kept until updateTexts.
TEST_F(FuturesOrderTest, TrailOrderTexts) {
    // The pointer handed to decodeRest leads into a temporary tree that is gone at the end of this
    // statement. The list is read only afterwards, so it must not need the tree any more.
    auto list = FuturesTrailOrderList::decodeRest(&json(
        R"({"trackList":[{"amount":12.5,"contractId":20140926034,"createdDate":1411641600000,"id":77,"leverRate":20,
            "protePrice":2450.125,"range":0.0125,"realAmount":3,"realPrice":2460.5,"status":1,"symbol":0,"type":3},
            {"id":78,"status":-2,"type":9,"symbol":1,"contractId":20140926034}]})")["trackList"]);
    ASSERT_EQ(list->size(), 2);
    const auto o = list->get(0);
    EXPECT_FALSE(o->hasTexts()) << "decoding leaves the texts to the first read";
    EXPECT_EQ(o->contractText(), L"0926BTC");
    EXPECT_EQ(o->leverRateText(), L"20");
    EXPECT_EQ(o->typeText(), L"卖出平多");
    // The range is stored as a fraction and shown as a percentage without trailing zeros: 0.0125
    // reads 1.25%. Prices always show three places here, so 2460.5 reads 2460.500.
    EXPECT_EQ(o->rangeText(), L"1.25%");
    EXPECT_EQ(o->protePriceText(), L"2450.125");
    EXPECT_EQ(o->amountText(), L"12.5");
    EXPECT_EQ(o->realPriceText(), L"2460.500");
    EXPECT_EQ(o->realAmountText(), L"3");
    EXPECT_EQ(o->statusText(), L"已委托");
    EXPECT_EQ(o->idText(), L"77");
    EXPECT_EQ(o->contractIdText(), L"20140926034");
    EXPECT_EQ(o->createdTimeText(), futuresCreatedTimeText("1411641600000"));
    // The line above compares with the helper that formats the time; two empty strings would pass
    // it, so the text is also required to hold something.
    EXPECT_FALSE(o->createdTimeText().empty());
    const auto unknown = list->get(1);
    EXPECT_EQ(unknown->typeText(), L"未知");
    EXPECT_EQ(unknown->statusText(), L"委托失败");
    // Both records have the same contract id, so the LTC comes from symbol 1 and not from a lookup
    // of the contract.
    EXPECT_EQ(unknown->contractText(), L"0926LTC");

    o->amount = 4;
    o->cancelState = CANCEL_RUNNING;
    EXPECT_EQ(o->amountText(), L"12.5") << "kept until updateTexts";
    o->updateTexts();
    EXPECT_EQ(o->amountText(), L"4");
    EXPECT_EQ(o->cancelState, CANCEL_NONE);
}

TEST_F(FuturesOrderTest, TypeAndStatusTable) {
    struct Case {
        int type, systemType, status;
        const wchar_t* typeText;
        const wchar_t* statusText;
    };
    // The type gives the side and systemType can change the wording: type 1 is an ordinary open
    // with systemType 0 and a forced buy with 2. An unknown type wins over systemType, as 9 with 4
    // shows. Statuses 4 and -2 have no text here, although a trail order with -2 reads as failed.
    const Case cases[] = {
        {1, 0, 0, L"买入开多", L"等待成交"},       {2, 0, 1, L"卖出开空", L"部分成交"},
        {4, 0, 2, L"买入平空", L"完全成交"},       {1, 2, -1, L"买入强平", L"已撤销"},
        {3, 1, 4, L"卖出交割", L""},              {2, 5, -2, L"系统反单", L""},
        {9, 0, 0, L"未知", L"等待成交"},           {9, 4, 0, L"未知", L"等待成交"},
    };
    for (const Case& c : cases) {
        auto o = restOrder("{\"type\":" + std::to_string(c.type) + ",\"systemType\":" + std::to_string(c.systemType) +
                           ",\"status\":" + std::to_string(c.status) + ",\"price\":10}");
        EXPECT_EQ(o->typeText(), c.typeText) << c.type << "/" << c.systemType;
        EXPECT_EQ(o->statusText(), c.statusText) << c.status;
        EXPECT_EQ(o->type, c.type);  // an unknown type keeps its value
    }
    // With systemType 4 the price column shows the words for market price, even though the record
    // carries a price of 10.
    EXPECT_EQ(restOrder("{\"systemType\":4,\"price\":10}")->priceText(), L"市价");
}

TEST_F(FuturesOrderTest, PushedOrderMarginAndCoin) {
    auto o = pushed("77", "0", kLtcWeek);
    EXPECT_EQ(o->orderId, "77");
    // The push brings no margin, so it is worked out from amount, unit amount, price and lever
    // rate: 3 * 100 / 2500 / 10 = 0.012.
    EXPECT_NEAR(o->bond, 0.012, 1e-12);
    // Decoding (a push thread) leaves the coin to the delivery, which asks the coin list.
    EXPECT_EQ(o->symbol, kUnknownFuturesSymbol);
    o->resolveCoin();
    EXPECT_EQ(o->symbol, 1);
    // No lever rate: no margin instead of a division by 0.
    auto noLever = FuturesOrder::decodePush(json(
        "{\"orderid\":1,\"price\":\"2500\",\"amount\":\"3\",\"unit_amount\":\"100\",\"contract_id\":\"" +
        std::string(kBtcWeek) + "\"}"));
    EXPECT_EQ(noLever->bond, 0);
    noLever->resolveCoin();
    EXPECT_EQ(noLever->symbol, 0);
    // A contract no coin has shows as unknown, not as BTC.
    auto unknown = pushed("2", "0", "2099010199999");
    unknown->resolveCoin();
    unknown->updateTexts();
    EXPECT_EQ(unknown->symbol, kUnknownFuturesSymbol);
    // The date part still comes from the id (2099 0101 99999); only the coin is replaced by
    // dashes.
    EXPECT_EQ(unknown->contractText(), L"0101--");
    EXPECT_EQ(coinOfContract("2099010199999"), "");
    EXPECT_EQ(coinOfContract(kLtcWeek), "LTC");
    // Bad texts give 0, never an exception.
    auto junk = FuturesOrder::decodePush(json("{\"price\":\"abc\",\"amount\":{},\"lever_rate\":\"0\"}"));
    // The text "abc" and the object given as amount both decode as 0. With price and lever rate 0
    // there is nothing to divide by, so the margin stays 0 as well.
    EXPECT_EQ(junk->price, 0);
    EXPECT_EQ(junk->bond, 0);
}

TEST_F(FuturesOrderTest, ListSumsAndIds) {
    // Move() yields an lvalue, which allows taking the address of the temporary tree for the
    // length of this call. The bare 7 in the array is skipped and makes no empty order.
    auto list = FuturesOrderList::decodeRest(&json(
        "[{\"orderId\":11,\"contractId\":" + std::string(kBtcWeek) + ",\"bond\":0.012},"
        "{\"orderId\":13,\"contractId\":" + kBtcNext + ",\"bond\":0},"
        "7,{\"orderId\":12,\"contractId\":" + kBtcWeek + ",\"bond\":0.03}]").Move());
    ASSERT_EQ(list->size(), 3);
    EXPECT_NEAR(list->sumBond(), 0.042, 1e-12);
    // Ids are joined in list order with a comma and no space, and order 13 is left out because its
    // contract differs. A contract without orders gives an empty string.
    EXPECT_EQ(list->joinIdsOfContract(kBtcWeek), "11,12");
    EXPECT_EQ(list->joinIdsOfContract(kLtcWeek), "");
}

TEST_F(FuturesOrderTest, PushesMoveOrdersBetweenPendingAndHistory) {
    Started started;
    auto account = login("com", "pusher");
    auto& pending = *FuturesOrderPendingManager::getInstance();
    auto& history = *FuturesOrderHistoryManager::getInstance();
    auto open = pending.request("BTC", account);
    auto done = history.request("BTC", account);
    EXPECT_EQ(started.loads, (std::vector<std::string>{"pendingBTC", "historyBTC"}));
    // The requests above each started a load. These end without delivering anything, so both lists
    // are empty when the pushes begin.
    started.endAll();

    Account2FuturesOrderPendingList& map = *Account2FuturesOrderPendingList::getInstance();
    int mapReplaced = 0;
    auto s = map.replaced.subscribe([&](Util::Map<std::string, std::shared_ptr<FuturesOrderList>>*, const std::string&) {
        ++mapReplaced;
    });
    std::vector<std::string> events;
    auto a = open->added.subscribe([&](Util::List<std::shared_ptr<FuturesOrder>>*, const int& i) {
        events.push_back("+" + std::to_string(i));
    });
    auto r = open->removed.subscribe([&](Util::List<std::shared_ptr<FuturesOrder>>*, const int& i) {
        events.push_back("-" + std::to_string(i));
    });

    const std::string key = account->getName();
    applyFuturesOrderPush(key, true, pushed("1", "0"));
    applyFuturesOrderPush(key, true, pushed("2", "0"));
    applyFuturesOrderPush(key, true, pushed("1", "1"));  // in place at index 1
    // New orders go to the front, so after two pushes the list is 2, 1. The partial fill of order
    // 1 is then a removal and an insertion at index 1, which keeps its row in place. The map
    // reports a replacement for each of the three pushes.
    EXPECT_EQ(events, (std::vector<std::string>{"+0", "+0", "-1", "+1"}));
    EXPECT_EQ(open->get(1)->status, 1);
    EXPECT_EQ(open->get(1)->typeText(), L"买入开多");
    EXPECT_EQ(mapReplaced, 3);

    applyFuturesOrderPush(key, true, pushed("1", "2"));
    // Status 2 takes the order out of the open list and puts it into the history, which has been
    // requested and so can accept it. Only order 2 remains open.
    ASSERT_EQ(open->size(), 1);
    ASSERT_EQ(done->size(), 1);
    EXPECT_EQ(done->get(0)->orderId, "1");
    // A late partial fill of an order in the history does not come back.
    applyFuturesOrderPush(key, true, pushed("1", "1"));
    EXPECT_EQ(open->size(), 1);
    // A cancel of an unknown id still tells the map.
    mapReplaced = 0;
    applyFuturesOrderPush(key, true, pushed("99", "-1"));
    EXPECT_EQ(mapReplaced, 1);
    // The LTC history was never requested: it is made and loaded, the order not added.
    applyFuturesOrderPush(key, false, pushed("5", "2", kLtcWeek));
    EXPECT_EQ(started.loads.back(), "historyLTC");
    EXPECT_EQ(history.request("LTC", account)->size(), 0);
    // A push for an account no longer logged in is dropped.
    applyFuturesOrderPush("com.0000", true, pushed("6", "0"));
    EXPECT_EQ(open->size(), 1);

    EXPECT_TRUE(pending.hasPendingOrders("BTC", account));
    // Only order 2 is left, so the sum is the margin of one pushed order, 0.012.
    EXPECT_NEAR(pending.getPendingBond("BTC", account), 0.012, 1e-12);
    pending.clearOrders("BTC", account);
    EXPECT_FALSE(pending.hasPendingOrders("BTC", account));
}

TEST_F(FuturesOrderTest, CancelRunsOnceAndAFailureMakesItCancellableAgain) {
    Started started;
    auto account = login("com", "canceller");
    auto& pending = *FuturesOrderPendingManager::getInstance();
    auto list = pending.request("BTC", account);
    started.endAll();
    auto loaded = std::make_shared<FuturesOrderList>();
    loaded->add(pushed("21", "0"));
    loaded->add(pushed("22", "0"));
    // The loaded orders end up in the list that request returned earlier, so a holder of that list
    // sees them without asking again.
    pending.onOrdersLoaded("BTC", loaded, account);

    std::vector<std::pair<std::string, std::wstring>> failures;
    auto f = pending.cancelFailed.subscribe(
        [&](const std::string& id, const std::wstring& why) { failures.emplace_back(id, why); });

    pending.cancelOrder("21", "com", kBtcWeek, list, account);
    // The first call set the order to CANCEL_RUNNING, and an order in that state is not sent a
    // second time.
    pending.cancelOrder("21", "com", kBtcWeek, list, account);
    EXPECT_EQ(started.cancels, (std::vector<std::string>{std::string("cancelcom:21:") + kBtcWeek}));
    EXPECT_EQ(list->get(0)->cancelState, CANCEL_RUNNING);

    pending.onCancelResult("21", kBtcWeek, false, L"订单信息不存在", account);
    EXPECT_EQ(list->get(0)->cancelState, CANCEL_FAILED);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].second, L"订单信息不存在");
    // A failed state blocks a new cancel just as a running one does. It has to be cleared first,
    // here by the order's index in the list, after which the second task starts.
    pending.cancelOrder("21", "com", kBtcWeek, list, account);
    EXPECT_EQ(started.cancels.size(), 1u);
    pending.clearCancelFailed(0, list);
    EXPECT_EQ(list->get(0)->cancelState, CANCEL_NONE);
    pending.cancelOrder("21", "com", kBtcWeek, list, account);
    EXPECT_EQ(started.cancels.size(), 2u);

    // A contract that left the coin list meanwhile: the result still reaches the order.
    pending.cancelOrder("22", "com", "2099010199999", list, account);
    pending.onCancelResult("22", "2099010199999", false, L"", account);
    EXPECT_EQ(list->get(1)->cancelState, CANCEL_FAILED);

    // Not logged in: the order is marked, nothing is sent.
    account->setLoggedIn(false);
    // The state is reset by hand because the failure above would already block the cancel, and the
    // test would then pass without ever reaching the login check.
    list->get(1)->cancelState = CANCEL_NONE;
    pending.cancelOrder("22", "com", kBtcWeek, list, account);
    // Still three: two for order 21 and the one for order 22 while logged in.
    EXPECT_EQ(started.cancels.size(), 3u);
    account->setLoggedIn(true);
}

TEST_F(FuturesOrderTest, DeliveredContractLeavesEveryPendingList) {
    Started started;
    auto one = login("com", "first");
    auto two = login("com", "second");
    auto& pending = *FuturesOrderPendingManager::getInstance();
    // Two accounts hold the same orders, because a change of the contract list belongs to no
    // single account and has to reach the lists of both.
    for (const auto& account : {one, two}) {
        auto loaded = std::make_shared<FuturesOrderList>();
        loaded->add(pushed("31", "0", kBtcWeek));
        loaded->add(pushed("32", "0", kBtcQuarter));
        pending.onOrdersLoaded("BTC", loaded, account);
    }
    CoinList& coins = *CoinList::getInstance();
    // The new list no longer has the weekly contract. That alone must remove order 31 from both
    // accounts, with no push or reload; order 32 stays because its contract is still listed.
    coins.updateBtcFuturesContracts(contractList({{kBtcNext, "next_week"}, {kBtcQuarter, "quarter"}}));
    for (const auto& account : {one, two}) {
        auto list = pending.getOrders("BTC", account);
        ASSERT_EQ(list->size(), 1);
        EXPECT_EQ(list->get(0)->orderId, "32");
    }
    // The coin list is a singleton, so the full set of contracts is put back.
    listContracts();
}

TEST_F(FuturesOrderTest, TrailOrdersLoadOnlyWhenChangedAndCancel) {
    Started started;
    auto account = login("com", "trailer");
    auto& pending = *FuturesTrailOrderPendingManager::getInstance();
    auto list = pending.request("BTC", account);
    EXPECT_EQ(started.loads.back(), "trailPendingBTC");
    const std::string body = "[{\"id\":41,\"contractId\":" + std::string(kBtcWeek) +
                             ",\"range\":0.005,\"protePrice\":2500,\"status\":-2,\"type\":7,\"symbol\":0},"
                             "{\"id\":42,\"contractId\":" + kBtcWeek + ",\"status\":1,\"type\":2}]";
    auto loaded = FuturesTrailOrderList::decodeRest(&json(body).Move());
    ASSERT_EQ(loaded->size(), 2);
    EXPECT_EQ(loaded->get(0)->rangeText(), L"0.5%");
    EXPECT_EQ(loaded->get(0)->protePriceText(), L"2500.000");
    EXPECT_EQ(loaded->get(0)->statusText(), L"委托失败");
    EXPECT_EQ(loaded->get(0)->typeText(), L"未知");
    EXPECT_EQ(loaded->get(1)->statusText(), L"已委托");

    auto& map = *Account2FuturesTrailOrderPendingList::getInstance();
    int replaced = 0;
    auto s = map.replaced.subscribe([&](Util::Map<std::string, std::shared_ptr<FuturesTrailOrderList>>*,
                                        const std::string&) { ++replaced; });
    pending.onOrdersLoaded("BTC", loaded, account);
    // The same body is decoded again into new objects. They are compared by content, so an equal
    // reply replaces nothing and the map reports only the first load.
    pending.onOrdersLoaded("BTC", FuturesTrailOrderList::decodeRest(&json(body).Move()), account);
    EXPECT_EQ(replaced, 1);

    pending.cancelOrder("41", kBtcWeek, account);
    pending.cancelOrder("41", kBtcWeek, account);
    pending.cancelOrder("41", "2099010199999", account);
    // Three calls lead to one task: neither the repeat while the cancel is running nor the call
    // with a contract that is not listed sends anything.
    EXPECT_EQ(started.cancels, (std::vector<std::string>{std::string("trailCancelcom:41:") + kBtcWeek}));
    pending.onCancelResult("41", kBtcWeek, true, account);
    // A successful cancel removes order 41 at once, without waiting for a reload, so order 42
    // moves up to index 0.
    ASSERT_EQ(list->size(), 1);
    pending.cancelOrder("42", kBtcWeek, account);
    pending.onCancelResult("42", kBtcWeek, false, account);
    EXPECT_EQ(list->get(0)->cancelState, CANCEL_FAILED);
    pending.cancelOrder("42", kBtcWeek, account);
    // One task for each order so far: the second cancel of 42 is held back by its failed state.
    EXPECT_EQ(started.cancels.size(), 2u);
    // A reload with the same records keeps the stored ones: only clearing the failure makes
    // the order cancellable again.
    const std::string still = "[{\"id\":42,\"contractId\":" + std::string(kBtcWeek) + ",\"status\":1,\"type\":2}]";
    pending.onOrdersLoaded("BTC", FuturesTrailOrderList::decodeRest(&json(still).Move()), account);
    EXPECT_EQ(list->get(0)->cancelState, CANCEL_FAILED);
    // Here the order is found by id and coin, whereas the manager of ordinary orders takes an
    // index and a list.
    pending.clearCancelFailed("42", "BTC", account);
    EXPECT_EQ(list->get(0)->cancelState, CANCEL_NONE);
    pending.cancelOrder("42", kBtcWeek, account);
    EXPECT_EQ(started.cancels.size(), 3u);

    replaced = 0;
    pending.clearOrders("BTC", account);
    // The list handed out by request is itself emptied, and the map reports the change once.
    EXPECT_EQ(list->size(), 0);
    EXPECT_EQ(replaced, 1);
}

// The detail window keeps the history's one deal list: each loaded reply replaces what the
// previous order's reply left, in reply order.
TEST_F(FuturesOrderTest, EachLoadedDetailReplyReplacesTheDealList) {
    auto* history = Velmor::NData::FuturesOrderHistoryManager::getInstance();
    const auto details = history->getDetails();
    const auto deal = [](double price) {
        auto d = std::make_shared<Velmor::API::FuturesDetailItem>();
        d->price = price;
        return d;
    };
    Velmor::API::FuturesDetailList first;
    for (double p : {10.0, 20.0, 30.0}) first.add(deal(p));
    history->onDetailsLoaded(first);
    ASSERT_EQ(details->size(), 3);
    // The entries are the same objects as in the reply, not copies, and they keep the reply's
    // order.
    EXPECT_EQ(details->get(2), first.get(2));

    Velmor::API::FuturesDetailList second;
    second.add(deal(40.0));
    history->onDetailsLoaded(second);
    // One entry and not four: a reply is never appended to what the previous one left.
    ASSERT_EQ(details->size(), 1);
    EXPECT_DOUBLE_EQ(details->get(0)->price, 40.0);
    EXPECT_EQ(history->getDetails(), details) << "the window's list object stays the same";

    // An empty reply clears the list too, so deals of the order shown before cannot remain.
    history->onDetailsLoaded(Velmor::API::FuturesDetailList());
    EXPECT_EQ(details->size(), 0);
}
