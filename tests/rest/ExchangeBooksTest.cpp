// The loopback exchange on its own, over real TLS, as a trader's requests meet it: what it
// reads as an amount or a price, the most it offers against what its checks let through, the
// margin an opening order is checked for against what its deals book, and figures larger than
// a double holds to the unit.

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "rest/transport/HttpsExchange.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"

using namespace Velmor;
using namespace Velmor::API;
using namespace Velmor::Testing;

namespace {

const char* const kBtcWeek = HeldContracts::kBtcThisWeek;

class ExchangeBooksTest : public ::testing::Test {
protected:
    // The market stands still at one moment: the book and the contracts' prices, and so every
    // figure worked out from them, are the same from one request to the next.
    void SetUp() override {
        HttpsExchange::setSettings(simSettings());
        resetSim();
    }
    const HeldMarket held_;

    static std::string control(const std::string& route, const std::string& body) {
        return SimEnvironment::sim().control(route, body);
    }

    // POSTs a form to a path of the exchange in a session of the user; the reply's text.
    static std::string post(const std::string& userId, const std::string& path, const std::string& form) {
        HttpsExchange::Request r;
        r.method = HttpsExchange::kPost;
        r.url = SimEnvironment::sim().url() + "/" + path;
        r.form = form;
        r.referer = SimEnvironment::sim().url();
        r.cookieLines = {sessionCookieLine(userId)};
        const HttpsExchange::Result result = HttpsExchange::perform(r);
        EXPECT_EQ(result.httpStatus, 200) << path << ": " << result.errorText;
        return result.body;
    }

    static rapidjson::Document parse(const std::string& text) {
        rapidjson::Document d;
        d.Parse(text.c_str());
        EXPECT_TRUE(d.IsObject()) << text;
        return d;
    }

    // The number a reply's member carries, as the exchange wrote it ("" when there is none):
    // the figure to the unit, which a double may not hold.
    static std::string numberAfter(const std::string& text, const std::string& key) {
        const std::string quoted = "\"" + key + "\":";
        const size_t at = text.find(quoted);
        if (at == std::string::npos) return "";
        const size_t start = at + quoted.size();
        const size_t end = text.find_first_not_of("-0123456789.eE+", start);
        return text.substr(start, end - start);
    }

    // Whether a reply accepted the request, and the code of a refusal ("errorCode" or the
    // lending routes' "resultCode"; the strategy routes' code is a text, "0" when accepted; 0
    // when accepted).
    static int refusal(const std::string& text) {
        rapidjson::Document d = parse(text);
        if (!d.IsObject()) return -1;
        if (d.HasMember("result") && d["result"].IsBool() && d["result"].GetBool()) return 0;
        for (const char* key : {"errorCode", "resultCode"}) {
            if (d.HasMember(key) && d[key].IsInt()) return d[key].GetInt();
            if (d.HasMember(key) && d[key].IsString()) return std::atoi(d[key].GetString());
        }
        return -1;
    }

    // What the exchange holds of a user: its futures account and positions, spot balances and
    // orders, loans.
    static std::string books(const std::string& userId) {
        const std::string user = "{\"userId\":\"" + userId + "\"}";
        const std::string futures = control("futures/state", user);
        return futures.substr(0, futures.find(",\"figures\":")) + control("spot/state", user) +
               control("lending/state", user);
    }

    // The best ask of the BTC contract of this week now, in USD.
    static double contractAsk() {
        rapidjson::Document d = parse(control("market/book", std::string(R"({"site":"com","coin":"btc","contractId":")") +
                                                             kBtcWeek + "\"}"));
        return d.IsObject() && d.HasMember("ask") && d["ask"].IsNumber() ? d["ask"].GetDouble() : 0;
    }
};

}  // namespace

// Amounts and prices are plain decimals on every money route. Another form of a number (hex,
// an exponent, a sign, a blank) is refused with the route's own code and changes nothing: read
// loosely, "0x10" was 16, "5e-9" a whole unit.
TEST_F(ExchangeBooksTest, AmountsAndPricesAreReadAsPlainDecimalsOnly) {
    struct Route {
        const char* path;
        std::string form;  // "X" stands for the figure tried
        int code;
    };
    const std::string contract = std::string("&contractId=") + kBtcWeek;
    const std::string open = "symbol=0&type=1" + contract;
    const std::vector<Route> routes = {
        {"api/trade_v2.do", "symbol=btc_cny&type=sell&rate=4000&amount=X", 10008},
        {"api/trade_v2.do", "symbol=btc_cny&type=buy&rate=X&amount=0.01", 10008},
        {"api/trade_v2.do", "symbol=btc_cny&type=buy_market&rate=X", 10008},
        {"api/trade_v2.do", "symbol=btc_cny&type=sell_market&amount=X", 10008},
        {"future/api/devolveFutureMoney.do", "symbol=0&type=1&amount=X", 20007},
        {"future/api/devolveFutureMoney.do", "symbol=1&type=2&amount=X", 20007},
        {"future/api/trade.do", open + "&price=X&matchPrice=0&amount=1&leverRate=10", 20007},
        {"future/api/trade.do", open + "&price=600&matchPrice=0&amount=X&leverRate=10", 20007},
        {"api/borrowSubmit.do", "symbol=1&amount=X&rate=0.1", 10008},
    };
    const char* const loose[] = {"0x10", "5e-9", "2.5e-8", "1e2", "-1", "%2B1", "%201", "Infinity", "1,5"};

    const std::string before = books("100001");
    for (const Route& route : routes) {
        const size_t x = route.form.find('X');
        for (const char* figure : loose) {
            const std::string sent = route.form.substr(0, x) + figure + route.form.substr(x + 1);
            SCOPED_TRACE(std::string(route.path) + " " + sent);
            EXPECT_EQ(refusal(post("100001", route.path, sent)), route.code);
        }
    }
    EXPECT_EQ(books("100001"), before) << "nothing was booked";
}

// An order whose cost comes to nothing is no order: a buy of 0.01 BTC at 0.00000001 (a cost of a
// hundredth of a unit) rested with nothing frozen; a price or an amount with nothing in the
// ledger's places, or an opening order whose margin comes to nothing, the same.
TEST_F(ExchangeBooksTest, AnOrderWhoseCostComesToNothingIsRefused) {
    struct Case {
        const char* path;
        std::string form;
        int code;
    };
    const std::string open = std::string("symbol=0&contractId=") + kBtcWeek + "&matchPrice=0&leverRate=10";
    const Case cases[] = {
        {"api/trade_v2.do", "symbol=btc_cny&type=buy&rate=0.00000001&amount=0.01", 10008},
        {"api/trade_v2.do", "symbol=btc_cny&type=sell&rate=0.00000001&amount=0.01", 10008},
        {"api/trade_v2.do", "symbol=btc_cny&type=buy&rate=0.000000009&amount=1", 10008},
        {"api/trade_v2.do", "symbol=btc_cny&type=buy&rate=100&amount=0.000000001", 10008},
        {"future/api/trade.do", open + "&type=1&price=0.000000001&amount=1", 20007},
        // A short far above the book rests at its price, where a contract holds no unit.
        {"future/api/trade.do", open + "&type=2&price=100000000000000000&amount=1", 20007},
    };
    const std::string before = books("100001");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(refusal(post("100001", c.path, c.form)), c.code);
    }
    EXPECT_EQ(books("100001"), before) << "nothing was booked";
}

// The test control that fills a resting order takes a plain amount above nothing: 1e400 left
// the order's average price NaN, -0.00000001 booked a negative deal.
TEST_F(ExchangeBooksTest, AFillByTheTestControlIsAPlainAmountAboveNothing) {
    rapidjson::Document placed = parse(post("100001", "api/trade_v2.do", "symbol=btc_cny&type=buy&rate=1&amount=2"));
    ASSERT_TRUE(placed.HasMember("order_id") && placed["order_id"].IsInt());
    const std::string id = std::to_string(placed["order_id"].GetInt());
    const std::string before = books("100001");
    for (const char* amount : {"1e400", "-0.00000001", "0", "\"0x10\"", "\"\"", "null"}) {
        SCOPED_TRACE(amount);
        EXPECT_THROW(control("spot/fill", R"({"userId":"100001","orderId":)" + id + R"(,"amount":)" + amount + "}"),
                     std::runtime_error);
    }
    EXPECT_EQ(books("100001"), before) << "nothing was booked";

    rapidjson::Document filled = parse(control("spot/fill", R"({"userId":"100001","orderId":)" + id + R"(,"amount":"0.5"})"));
    ASSERT_TRUE(filled.HasMember("order"));
    EXPECT_EQ(filled["order"]["dealAmount"].GetDouble(), 0.5);
    EXPECT_EQ(filled["order"]["avgRate"].GetDouble(), 1);
    EXPECT_EQ(filled["balances"]["available"]["btc"].GetDouble(), 10.5);
}

// Balances beyond what a double holds to the unit (from about 22.5 million) are kept and
// compared to the unit: a buy costing one unit more than the balance is refused, one costing
// the balance freezes all of it, and a cancel gives every unit back.
TEST_F(ExchangeBooksTest, FiguresStayExactBeyondWhatADoubleHolds) {
    struct Case {
        const char* balance;
        const char* oneUnitMore;
    };
    const Case cases[] = {
        {"38526260.01929379", "38526260.0192938"},
        {"90071992.54740993", "90071992.54740994"},
        {"123456789012.34567891", "123456789012.34567892"},
    };
    int user = 100011;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        const std::string id = std::to_string(user++);
        control("rest/state", R"({"userId":")" + id + R"(","balances":{"available":{"cny":")" + c.balance +
                                  R"(","usd":0,"btc":0,"ltc":0},"frozen":{"cny":0,"usd":0,"btc":0,"ltc":0},)"
                                  R"("borrowed":{"cny":0,"usd":0,"btc":0,"ltc":0}}})");
        // The book stands above both buys: they rest.
        control("spot/price", R"({"site":"cn","coin":"btc","price":"1000000000000"})");
        EXPECT_EQ(refusal(post(id, "api/trade_v2.do", std::string("symbol=btc_cny&type=buy&amount=1&rate=") + c.oneUnitMore)),
                  10010);
        const std::string placed = post(id, "api/trade_v2.do", std::string("symbol=btc_cny&type=buy&amount=1&rate=") + c.balance);
        EXPECT_EQ(refusal(placed), 0);

        std::string assets = post(id, "api/getAssets.do", "");
        EXPECT_NE(assets.find(std::string("\"frozen\":{\"cny\":") + c.balance + ","), std::string::npos) << assets;
        EXPECT_NE(assets.find("\"available\":{\"cny\":0,"), std::string::npos) << assets;

        const std::string orderId = numberAfter(placed, "order_id");
        EXPECT_EQ(refusal(post(id, "api/cancelorder.do", "symbol=btc_cny&order_id=" + orderId)), 0);
        assets = post(id, "api/getAssets.do", "");
        EXPECT_NE(assets.find(std::string("\"available\":{\"cny\":") + c.balance + ","), std::string::npos) << assets;
        EXPECT_NE(assets.find("\"frozen\":{\"cny\":0,"), std::string::npos) << assets;
    }
    control("spot/price", R"({"site":"cn","coin":"btc"})");
}

// The most the futures account offers to move out (the spot side's futures maximum and the
// account's available figure, one figure) is what the transfer check lets leave: all of it
// goes, a unit more does not, in cross margin (a long's margin at the contract's price held)
// and in fixed margin (the positions' margins held). The moved-in sum was offered and refused.
TEST_F(ExchangeBooksTest, TheFuturesMaximumOfferedIsWhatMayLeave) {
    struct Case {
        const char* user;
        const char* mode;
        int symbol;
        const char* contract;
        int amount;
        int lever;
    };
    const Case cases[] = {
        {"100021", "1", 0, kBtcWeek, 200, 10},
        {"100022", "2", 0, kBtcWeek, 190, 20},
        {"100023", "2", 1, HeldContracts::kLtcThisWeek, 600, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        const bool btc = c.symbol == 0;
        ASSERT_EQ(refusal(post(c.user, "future/api/switchPosition.do", std::string("direction=") + c.mode)), 0);
        control("futures/position", std::string(R"({"userId":")") + c.user + R"(","contractId":")" + c.contract +
                                        R"(","symbol":)" + std::to_string(c.symbol) + R"(,"side":1,"amount":)" +
                                        std::to_string(c.amount) + R"(,"leverRate":)" + std::to_string(c.lever) + "}");
        const std::string offered = numberAfter(post(c.user, "api/getAssets.do", ""), btc ? "btcFutureMaxBalance" : "ltcFutureMaxBalance");
        const std::string available = numberAfter(post(c.user, "future/api/userinfo.do", ""), btc ? "availableBtc" : "availableLtc");
        EXPECT_EQ(offered, available);
        ASSERT_FALSE(offered.empty());
        EXPECT_LT(std::stod(offered), btc ? 5 : 100) << "the positions hold part of what was moved in";
        EXPECT_GT(std::stod(offered), 0);

        const std::string transfer = std::string("symbol=") + (btc ? "0" : "1") + "&type=2&amount=";
        const double oneUnitMore = std::stod(offered) + 1e-8;
        char more[64];
        std::snprintf(more, sizeof more, "%.8f", oneUnitMore);
        EXPECT_EQ(refusal(post(c.user, "future/api/devolveFutureMoney.do", transfer + more)), 20029);
        EXPECT_EQ(refusal(post(c.user, "future/api/devolveFutureMoney.do", transfer + offered)), 0);
        EXPECT_EQ(numberAfter(post(c.user, "api/getAssets.do", ""), btc ? "btcFutureMaxBalance" : "ltcFutureMaxBalance"), "0");
    }
}

// An opening order is checked for the margin its deals will book: a long above the book takes
// the asks, so its margin is reckoned at their prices, not at its limit. Reckoned at a limit of
// twice the ask, a long needing about 6 BTC at the book passed with 5 BTC in the account and
// left its free balance below nothing; about 3 BTC goes and books what was checked.
TEST_F(ExchangeBooksTest, AnOpeningOrderIsCheckedForTheMarginItsDealsBook) {
    struct Case {
        const char* user;
        double marginAtTheBook;  // BTC, roughly: the contracts are worked out from the ask
        int code;
    };
    const Case cases[] = {{"100031", 6, 20012}, {"100032", 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        ASSERT_EQ(refusal(post(c.user, "future/api/switchPosition.do", "direction=2")), 0);
        const double ask = contractAsk();
        ASSERT_GT(ask, 0);
        // Contracts of 100 USD at 10x hold 10 / price BTC each.
        const int contracts = static_cast<int>(std::lround(c.marginAtTheBook * ask / 10));
        char limit[32];
        std::snprintf(limit, sizeof limit, "%.2f", ask * 2);
        const std::string before = books(c.user);
        EXPECT_EQ(refusal(post(c.user, "future/api/trade.do", std::string("symbol=0&type=1&contractId=") + kBtcWeek +
                                                                  "&price=" + limit + "&matchPrice=0&amount=" +
                                                                  std::to_string(contracts) + "&leverRate=10")),
                  c.code);
        if (c.code != 0) {
            EXPECT_EQ(books(c.user), before) << "nothing was booked";
            continue;
        }
        // Filled at the asks: the position holds the margin of its deals, and what it holds and
        // what is free make up the 5 BTC to the unit.
        rapidjson::Document d = parse(control("futures/state", std::string(R"({"userId":")") + c.user + "\"}"));
        ASSERT_EQ(d["positions"].Size(), 1u);
        const rapidjson::Value& x = d["positions"][0];
        EXPECT_EQ(x["amount"].GetInt(), contracts);
        EXPECT_LT(x["price"].GetDouble(), ask * 1.05) << "dealt at the book, not at the limit";
        const double bond = x["bond"].GetDouble();
        EXPECT_NEAR(bond, contracts * 10 / x["price"].GetDouble(), 1e-5);
        const double free = d["figures"]["btc"]["fixed"]["balance"].GetDouble();
        EXPECT_GE(free, 0);
        EXPECT_EQ(std::llround((free + bond) * 1e8), 500000000);
    }
}

namespace {

// The last of a user's futures orders as the exchange holds it.
rapidjson::Document lastFuturesOrder(const std::string& userId) {
    rapidjson::Document d;
    d.Parse(SimEnvironment::sim().control("futures/orders", "{\"userId\":\"" + userId + "\"}").c_str());
    rapidjson::Document last;
    if (d.IsObject() && d.HasMember("orders") && d["orders"].IsArray() && !d["orders"].Empty())
        last.CopyFrom(d["orders"][d["orders"].Size() - 1], last.GetAllocator());
    return last;
}

}  // namespace

// A close-all or a market close deeper than the book deals what the book's levels take and
// cancels the rest with it: the order list shows it cancelled with what it dealt and priced at
// the book, and the position keeps what was not closed. Left resting at a price of 0, the rest
// could neither fill nor be reckoned with, and every futures route of the account answered
// HTTP 500 from then on (a short's rest never filled and held the position).
TEST_F(ExchangeBooksTest, AMarketCloseDeeperThanTheBookCancelsWhatTheBookCannotTake) {
    struct Case {
        const char* user;
        int bondType;  // 1 cross, 2 fixed
        int side;      // 1 long, 2 short
        bool closeAll; // else a market close of the whole position
    };
    const Case cases[] = {
        {"100041", 1, 1, true},  {"100042", 1, 2, true},  {"100043", 2, 1, true},  {"100044", 2, 2, true},
        {"100045", 1, 1, false}, {"100046", 1, 2, false}, {"100047", 2, 1, false}, {"100048", 2, 2, false},
    };
    // More than the book's 200 levels can hold, whatever their sizes.
    const int held = 100000;
    const std::string contract = std::string("&contractId=") + kBtcWeek;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + (c.closeAll ? " close-all" : " market close") + (c.side == 1 ? " long" : " short") +
                     (c.bondType == 1 ? " cross" : " fixed"));
        const std::string user = std::string(R"({"userId":")") + c.user + "\"";
        control("rest/state", user + R"(,"futures":{"btc":2000,"ltc":100,"bondType":)" + std::to_string(c.bondType) +
                                  R"(,"btcLever":10,"ltcLever":10,"autoConvert":0}})");
        control("futures/position", user + R"(,"contractId":")" + kBtcWeek + R"(","symbol":0,"side":)" +
                                        std::to_string(c.side) + R"(,"amount":)" + std::to_string(held) +
                                        R"(,"leverRate":10})");
        const std::string type = c.side == 1 ? "3" : "4";
        const std::string reply =
            c.closeAll ? post(c.user, "future/api/futureDealAll.do",
                              "symbol=0&type=" + type + contract + "&leverRate=" + (c.bondType == 1 ? "0" : "10"))
                       : post(c.user, "future/api/trade.do",
                              "symbol=0&type=" + type + contract + "&price=&matchPrice=1&amount=" + std::to_string(held) +
                                  "&leverRate=10");
        EXPECT_EQ(refusal(reply), 0) << reply;

        rapidjson::Document o = lastFuturesOrder(c.user);
        ASSERT_TRUE(o.IsObject() && o.HasMember("dealAmount") && o["dealAmount"].IsInt());
        const int dealt = o["dealAmount"].GetInt();
        EXPECT_GT(dealt, 0);
        EXPECT_LT(dealt, held);
        EXPECT_EQ(o["status"].GetInt(), -1) << "what the book could not take is cancelled";
        EXPECT_EQ(o["amount"].GetInt(), held);
        EXPECT_GT(o["price"].GetDouble(), 0) << "priced at the book";
        EXPECT_EQ(o["systemType"].GetInt(), c.closeAll ? 4 : 0);
        rapidjson::Document state = parse(control("futures/state", user + "}"));
        ASSERT_EQ(state["positions"].Size(), 1u);
        EXPECT_EQ(state["positions"][0]["amount"].GetInt(), held - dealt) << "the rest is still held";

        // The order list tells the same: nothing open, the order finished with its deals.
        const std::string open = post(c.user, "future/api/getorder.do", "symbol=0&contractId=-1&status=1");
        EXPECT_NE(open.find("\"orders\":[]"), std::string::npos) << open;
        const std::string finished = post(c.user, "future/api/getorder.do", "symbol=0&contractId=-1&status=2");
        EXPECT_NE(finished.find("\"dealAmount\":" + std::to_string(dealt) + ","), std::string::npos) << finished;
        EXPECT_NE(finished.find("\"status\":-1,"), std::string::npos) << finished;

        // The matcher, a new order, its cancel, the order list and a transfer go on as usual;
        // and the rest can be closed again.
        EXPECT_EQ(control("futures/match", user + "}"), R"({"filled":0})");
        char under[32];
        std::snprintf(under, sizeof under, "%.2f", contractAsk() / 2);
        const std::string placed = post(c.user, "future/api/trade.do",
                                        "symbol=0&type=1" + contract + "&price=" + under + "&matchPrice=0&amount=1&leverRate=10");
        ASSERT_EQ(refusal(placed), 0) << placed;
        EXPECT_EQ(refusal(post(c.user, "future/api/cancelorder.do",
                               "symbol=0" + contract + "&orderId=" + numberAfter(placed, "order_id"))),
                  0);
        EXPECT_EQ(refusal(post(c.user, "future/api/getorder.do", "symbol=0&contractId=-1&status=1")), 0);
        EXPECT_EQ(refusal(post(c.user, "future/api/devolveFutureMoney.do", "symbol=0&type=2&amount=1")), 0);
        EXPECT_EQ(refusal(post(c.user, "future/api/futureDealAll.do",
                               "symbol=0&type=" + type + contract + "&leverRate=" + (c.bondType == 1 ? "0" : "10"))),
                  0);
        state = parse(control("futures/state", user + "}"));
        ASSERT_EQ(state["positions"].Size(), 1u);
        EXPECT_LT(state["positions"][0]["amount"].GetInt(), held - dealt);
    }
}

// Whatever a user's stored state, a futures route answers in its own envelope with a code,
// never with HTTP 500: a position at a price of 0 (no figure can be worked out from it) made
// each of them fail outright, and the position control itself kept such a position while it
// refused it.
TEST_F(ExchangeBooksTest, FuturesRoutesAnswerWithTheirCodeWhateverTheStoredState) {
    const std::string contract = std::string("&contractId=") + kBtcWeek;
    const std::string before = books("100051");
    EXPECT_THROW(control("futures/position", std::string(R"({"userId":"100051","contractId":")") + kBtcWeek +
                                                 R"(","symbol":0,"side":1,"amount":5,"price":0,"leverRate":10})"),
                 std::runtime_error);
    EXPECT_EQ(books("100051"), before) << "nothing was kept";
    EXPECT_EQ(refusal(post("100051", "future/api/userinfo.do", "")), 0);

    control("rest/state", std::string(R"({"userId":"100052","positions":[{"contractId":")") + kBtcWeek +
                              R"(","symbol":0,"side":1,"amount":5,"leverRate":10,"price":0,"unitAmount":100,)"
                              R"("bond":1,"realised":0}]})");
    struct Route {
        const char* path;
        std::string form;
    };
    const Route routes[] = {
        {"future/api/userinfo.do", ""},
        {"future/api/holding.do", ""},
        {"future/api/getorder.do", "symbol=0&contractId=-1&status=1"},
        {"future/api/trade.do", "symbol=0&type=1" + contract + "&price=100&matchPrice=0&amount=1&leverRate=10"},
        {"future/api/cancelorder.do", "symbol=0" + contract + "&orderId=1"},
        {"future/api/futureDealAll.do", "symbol=0&type=3" + contract + "&leverRate=0"},
        {"future/api/devolveFutureMoney.do", "symbol=0&type=2&amount=1"},
    };
    // A route that keeps failing for the account tells why once on the exchange's log, not at
    // every request: a client polling it wrote its whole stack each time.
    const size_t logBefore = SimEnvironment::sim().output().size();
    std::vector<bool> failed;
    for (const Route& r : routes) {
        SCOPED_TRACE(r.path);
        bool systemError = false;
        for (int i = 0; i < 3; ++i) {
            // post() expects HTTP 200; the reply is the route's own.
            const std::string reply = post("100052", r.path, r.form);
            EXPECT_GE(refusal(reply), 0) << reply;
            systemError = systemError || refusal(reply) == 20014;
        }
        failed.push_back(systemError);
    }
    const std::string log = SimEnvironment::sim().output().substr(logBefore);
    for (size_t i = 0; i < failed.size(); ++i) {
        const std::string told = std::string("rest: ") + routes[i].path;
        size_t times = 0;
        for (size_t at = log.find(told); at != std::string::npos; at = log.find(told, at + 1)) ++times;
        EXPECT_EQ(times, failed[i] ? 1u : 0u) << routes[i].path << "\n" << log;
    }
    EXPECT_NE(std::find(failed.begin(), failed.end(), true), failed.end()) << "some route fails on this state";
}

// An order names its contract and the contract's coin by its symbol ("0" BTC, "1" LTC). One that
// names a contract with the other coin's symbol is refused as a contract that coin does not
// list, and books nothing, whatever the route: taken, a BTC long opened at LTC's price with a
// margin in BTC, and was settled at BTC's price at the delivery.
TEST_F(ExchangeBooksTest, AnOrderNamingAContractByAnotherCoinsSymbolIsRefused) {
    const std::string user = "100071";
    const std::string who = "{\"userId\":\"" + user + "\"}";
    struct Direction {
        const char* contract;
        int coin;            // the contract's own symbol
        const char* symbol;  // the other coin's
    };
    const Direction directions[] = {{HeldContracts::kLtcThisWeek, 1, "0"}, {kBtcWeek, 0, "1"}};
    // Something to close on both contracts.
    for (const Direction& d : directions)
        control("futures/position", "{\"userId\":\"" + user + "\",\"contractId\":\"" + d.contract +
                                        "\",\"symbol\":" + std::to_string(d.coin) +
                                        ",\"side\":1,\"amount\":4,\"price\":500,\"leverRate\":10}");
    const std::string before = books(user) + control("futures/orders", who);
    for (const Direction& d : directions) {
        const std::string named = std::string("symbol=") + d.symbol + "&contractId=" + d.contract;
        const struct {
            const char* path;
            std::string form;
        } routes[] = {
            {"future/api/trade.do", named + "&type=1&price=99999&matchPrice=0&amount=1&leverRate=10"},
            {"future/api/trade.do", named + "&type=1&matchPrice=1&amount=1&leverRate=10"},
            {"future/api/trade.do", named + "&type=2&matchPrice=1&amount=1&leverRate=10"},
            {"future/api/trade.do", named + "&type=3&price=1&matchPrice=0&amount=1&leverRate=10"},
            {"future/api/futureDealAll.do", named + "&type=3&leverRate=0"},
            {"future/api/tradeTrack.do", named + "&type=1&price=600&amount=1&leverRate=10&range=0.005"},
        };
        for (const auto& r : routes) {
            SCOPED_TRACE(std::string(r.path) + " " + r.form);
            EXPECT_EQ(refusal(post(user, r.path, r.form)), 20028);
        }
    }
    EXPECT_EQ(books(user) + control("futures/orders", who), before) << "something was booked";
    // Named by its own coin's symbol, the same order is taken.
    for (const Direction& d : directions) {
        SCOPED_TRACE(d.contract);
        EXPECT_EQ(refusal(post(user, "future/api/trade.do", "symbol=" + std::to_string(d.coin) + "&contractId=" +
                                                              d.contract + "&type=3&price=99999&matchPrice=0&amount=1&leverRate=10")),
                  0);
    }
}

// Every moment the exchange stamps on a record is its market's clock, held or running, as its
// trades, bars and deliveries are: orders, trail orders, close-alls, positions, spot orders,
// loans, their lending and their repayment made while the clock is held days from the machine's
// carry the moment they were made at. They carried the machine's.
TEST_F(ExchangeBooksTest, RecordsAreStampedOnTheMarketsClock) {
    const std::string user = "100072";
    const std::string who = "{\"userId\":\"" + user + "\"}";
    const int64_t made = 1797300000000 + 7 * 60000 + 123;  // 2026-12-15 10:07 on the exchange's clock
    const std::string contract = std::string("&contractId=") + kBtcWeek;
    auto at = [](int64_t moment) { SimEnvironment::sim().holdMarketAt(moment); };
    auto last = [](const rapidjson::Value& list) -> const rapidjson::Value& { return list[list.Size() - 1]; };
    auto stamp = [](const rapidjson::Value& record, const char* key) {
        return record.HasMember(key) && record[key].IsNumber() ? record[key].GetInt64() : -1;
    };

    at(made);
    ASSERT_EQ(refusal(post(user, "future/api/trade.do", "symbol=0&type=1" + contract + "&price=100&matchPrice=0&amount=1&leverRate=10")), 0);
    ASSERT_EQ(refusal(post(user, "future/api/trade.do", "symbol=0&type=1" + contract + "&matchPrice=1&amount=2&leverRate=10")), 0);
    ASSERT_EQ(refusal(post(user, "future/api/tradeTrack.do", "symbol=0&type=1" + contract + "&price=600&amount=1&leverRate=10&range=0.005")), 0);
    ASSERT_EQ(refusal(post(user, "api/trade_v2.do", "symbol=btc_cny&type=buy&rate=1&amount=0.01")), 0);
    ASSERT_EQ(refusal(post(user, "api/borrowSubmit.do", "symbol=1&amount=0.1&rate=0.1")), 0);
    {
        const rapidjson::Document futures = parse(control("futures/orders", who));
        EXPECT_EQ(stamp(futures["orders"][0], "createdDate"), made) << "resting order";
        EXPECT_EQ(stamp(futures["orders"][1], "createdDate"), made) << "market order";
        EXPECT_EQ(stamp(last(futures["trail"]), "createdDate"), made) << "trail order";
        const rapidjson::Document spot = parse(control("spot/state", who));
        EXPECT_EQ(stamp(last(spot["orders"]), "createDate"), made) << "spot order";
        const rapidjson::Document lending = parse(control("lending/state", who));
        EXPECT_EQ(stamp(last(lending["loans"]), "createdDate"), made) << "borrow";
    }

    // A minute on: the position is still the one opened then; the loan is lent, then repaid.
    at(made + 60000);
    const rapidjson::Document holding = parse(post(user, "future/api/holding.do", ""));
    ASSERT_TRUE(holding["holding"].IsArray() && holding["holding"].Size() == 1) << control("futures/state", who);
    EXPECT_EQ(stamp(holding["holding"][0], "create_date"), made) << "position";
    const int64_t loanId = stamp(last(parse(control("lending/state", who))["loans"]), "id");
    control("lending/lend", "{\"userId\":\"" + user + "\",\"id\":" + std::to_string(loanId) + "}");
    ASSERT_EQ(refusal(post(user, "future/api/futureDealAll.do", "symbol=0&type=3" + contract + "&leverRate=0")), 0);
    at(made + 120000);
    ASSERT_EQ(refusal(post(user, "api/repaySubmit.do", "id=" + std::to_string(loanId) + "&money=0.01")), 0);
    const rapidjson::Document futures = parse(control("futures/orders", who));
    EXPECT_EQ(stamp(last(futures["orders"]), "createdDate"), made + 60000) << "close-all";
    const rapidjson::Document lending = parse(control("lending/state", who));
    EXPECT_EQ(stamp(last(lending["loans"]), "lentDate"), made + 60000) << "lending";
    EXPECT_EQ(stamp(last(lending["loans"]), "modifyDate"), made + 120000) << "repayment";
    EXPECT_EQ(stamp(last(lending["records"]), "createdDate"), made + 120000) << "repayment record";
}

// A balance read works out the futures maximum from the orders that are open: after many
// finished orders it reads as many order records as before them. It walked every order the
// account ever placed. The exchange counts the records the user's own requests read, however
// they walk the orders, and never the matching it runs each second: the count around the
// read is the read's alone.
TEST_F(ExchangeBooksTest, ABalanceReadCostsTheSameAfterManyFinishedOrders) {
    const std::string user = "100061";
    const std::string who = "{\"userId\":\"" + user + "\"}";
    const std::string contract = std::string("&contractId=") + kBtcWeek;
    char under[32];
    std::snprintf(under, sizeof under, "%.2f", contractAsk() / 2);
    const std::string resting = "symbol=0&type=1" + contract + "&price=" + under + "&matchPrice=0&amount=1&leverRate=10";
    // One order stays open throughout: the read has something to reckon.
    ASSERT_EQ(refusal(post(user, "future/api/trade.do", resting)), 0);
    control("futures/meter", who);
    const auto readsOfABalanceRead = [&] {
        // The first read after new orders takes them into the exchange's index once.
        post(user, "api/getAssets.do", "");
        const auto reads = [&] { return numberAfter(control("futures/reads", who), "orders"); };
        const long long before = std::stoll(reads());
        const std::string assets = post(user, "api/getAssets.do", "");
        EXPECT_NE(assets.find("\"btcFutureMaxBalance\":"), std::string::npos) << assets;
        return std::stoll(reads()) - before;
    };
    const long long fresh = readsOfABalanceRead();
    EXPECT_GT(fresh, 0) << "the open order is read";

    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(refusal(post(user, "future/api/trade.do", "symbol=0&type=1" + contract + "&matchPrice=1&amount=1&leverRate=10")), 0);
        const std::string placed = post(user, "future/api/trade.do", resting);
        ASSERT_EQ(refusal(post(user, "future/api/cancelorder.do", "symbol=0" + contract + "&orderId=" + numberAfter(placed, "order_id"))), 0);
    }
    EXPECT_EQ(readsOfABalanceRead(), fresh);
}
