// Payload tables of the account handlers: what each delivers into the trading models (their
// entries recorded), for the account whose connection carried the push.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/CoinList.h"
#include "model/CookieStore.h"
#include "push/AccountChannelKinds.h"
#include "rest/requests/Json.h"
#include "tests/push/HandlerTestSupport.h"
#include "tests/support/LoopFixture.h"

using namespace Velmor;
using namespace Velmor::SIO;
using PushTest::feed;

namespace {

// Feeds JSON payloads to the account push handlers and compares the calls that reach the trading
// models, which a recorder logs as text. A handler knows its account only from the front of its
// full key; it decodes a payload and delivers through its targets, and the delivery lands when the
// test loop runs. SetUp logs in two accounts and makes bob current, while most handlers belong to
// alice, so using the current account by mistake would show up as bob's key. Call lists are
// compared whole, so order and number count too.
class AccountHandlersTest : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        manager = NData::AccountManager::getInstance();
        // The manager is a singleton shared by the tests, so its services are put back to
        // default-constructed ones before the first login.
        manager->services = NData::AccountManager::Services();
        alice = login("cn", "alice");
        bob = login("com", "bob");
        manager->setCurrentAccount(NData::AccountList::getInstance()->get(bob));
        // The suites before these listed the exchange's own contracts, and a contract already
        // listed under a code keeps its id when a list names the code again: on the exchange's
        // dates whose contracts end on 26 September (some weeks of 2031 and 2036, say), its 0926
        // would keep its id, and no push of 2014092603401 would find its contract. None is left.
        NData::CoinList* coins = NData::CoinList::getInstance();
        coins->updateBtcFuturesContracts(NData::FuturesCoinSymbol::parse(rapidjson::Document(rapidjson::kArrayType)));
        rapidjson::Document d;
        // The margin change test depends on this being the one BTC contract listed: it finds its
        // position through this id.
        d.Parse(R"([{"contractId":"2014092603401","contractType":"this_week"}])");
        coins->updateBtcFuturesContracts(NData::FuturesCoinSymbol::parse(d));
    }
    // Logs out both accounts while the loop fixture is still up. One test has already logged alice
    // out by then, so logout must accept an account that is not logged in.
    void TearDown() override {
        manager->logout(alice);
        manager->logout(bob);
        LoopTest::TearDown();
    }
    // Returns the account key that the tests use to build handler keys and expected calls. An
    // empty result from the manager is replaced by the key made from site and name, so the fixture
    // never works with an empty one.
    std::string login(const std::string& site, const std::string& name) {
        auto cookies = std::make_shared<API::CookieStore>();
        std::string key = manager->login(site, name, false, cookies);
        return key.empty() ? NData::makeAccountKey(site, name) : key;
    }
    template <typename H>
    std::shared_ptr<H> handler(const std::string& account, const char* suffix, const char* channel) {
        // The account goes in as the start of the full key, for example alice's key followed by
        // ".BTC.orderInfo". The shared recorder.targets make deliveries from all handlers of a
        // test land in one ordered list.
        return std::make_shared<H>(account + suffix, channel, true, recorder.targets);
    }

    NData::AccountManager* manager = nullptr;
    std::string alice, bob;  // alice is logged in but not current
    PushTest::TargetRecorder recorder;
};

// A printf format whose single %d is the status. The id is a JSON number while the amounts and
// prices are strings, and the parser test depends on these types.
const char kOrder[] = R"({"id":4711,"status":%d,"tradeType":1,"tradeAmount":"1.5","averagePrice":"0",
    "dealAmount":"0.5","tradeCnyPrice":"2000.25","createdDate":"2016-07-29 10:00:00"})";

// The filled-in text stays under 200 characters. If kOrder grows past the buffer, snprintf cuts it
// off and the payload is no longer valid JSON, so enlarge buf with it.
std::string order(int status) {
    char buf[256];
    std::snprintf(buf, sizeof buf, kOrder, status);
    return buf;
}

}  // namespace

// Statuses 0, 1 and 3 put the order into the model, -1 and 2 take it out. The second put for the
// same id 4711 is delivered again, not merged with the first.
TEST_F(AccountHandlersTest, SpotOrdersGoInOrOutByTheirStatusAndCoin) {
    auto btc = handler<SpotOrderHandler>(alice, ".BTC.orderInfo", "vq_info_btc_order");
    auto ltc = handler<SpotOrderHandler>(alice, ".LTC.orderInfo", "vq_info_ltc_order");
    feed(*btc, order(0));
    feed(*btc, order(1));
    feed(*btc, order(-1));
    feed(*ltc, order(2));
    feed(*ltc, order(3));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{
                                  "putSpotOrder " + alice + " BTC 4711", "putSpotOrder " + alice + " BTC 4711",
                                  "removeSpotOrder " + alice + " BTC 4711", "removeSpotOrder " + alice + " LTC 4711",
                                  "putSpotOrder " + alice + " LTC 4711"}));
}

TEST_F(AccountHandlersTest, SpotOrderFieldsComeFromThePushedMembers) {
    rapidjson::Document d;
    d.Parse(order(1).c_str());
    auto o = SpotOrderKind::parseOrder("cn", d);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->orderId, L"4711");
    EXPECT_EQ(o->type, L"1");
    EXPECT_EQ(o->amount, L"1.5");
    EXPECT_EQ(o->dealAmount, L"0.5");
    // The rate is taken from tradeCnyPrice; averagePrice is "0" here, so a mix-up of the two would
    // show.
    EXPECT_EQ(o->rate, L"2000.25");
    EXPECT_EQ(o->status, L"1");
    EXPECT_EQ(o->createDate, L"2016-07-29 10:00:00");
    // Not a pushed member but a difference: tradeAmount 1.5 less dealAmount 0.5 leaves 1, written
    // without decimals.
    EXPECT_EQ(o->unfilledAmount, L"1");
    EXPECT_TRUE(o->cancellable);
    EXPECT_EQ(o->currencySign, L"\u00A5");

    // Each member missing, or of another type, gives no order.
    for (const char* member : {"id", "status", "tradeType", "tradeAmount", "averagePrice", "dealAmount",
                               "tradeCnyPrice", "createdDate"}) {
        rapidjson::Document m;
        m.Parse(order(1).c_str());
        m.RemoveMember(member);
        EXPECT_FALSE(SpotOrderKind::parseOrder("cn", m)) << member;
        // Parsing again brings back the member just removed; without it, m[member] would look up a
        // name that is not there, which RapidJSON asserts against.
        m.Parse(order(1).c_str());
        // None of the eight members is a boolean in kOrder, so true is the wrong type for each of
        // them.
        m[member].SetBool(true);
        EXPECT_FALSE(SpotOrderKind::parseOrder("cn", m)) << member;
    }
    rapidjson::Document notObject;
    notObject.Parse("[1]");
    EXPECT_FALSE(SpotOrderKind::parseOrder("cn", notObject));
}

// The payloads differ on purpose, an object with an unknown member, an empty object and a bare
// number, because the push is only a signal to reload. A spot push also reloads the borrow
// account, and a transfer reloads both sides, futures first.
TEST_F(AccountHandlersTest, BalancePushesReloadTheAccountOfTheConnectionNotTheCurrentOne) {
    feed(*handler<SpotAccountHandler>(alice, ".spotAccountInfo", "vq_info_account"), R"({"x":1})");
    feed(*handler<FuturesAccountHandler>(alice, ".BTC.futuresAccountInfo", "vq_info_future_btc_account_base"), "{}");
    feed(*handler<FuturesTransferHandler>(bob, ".futuresTansfer", "vq_future_transfer"), "1");
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"requestSpotAccount " + alice, "requestBorrowAccount " + alice,
                                        "requestFuturesAccount " + alice, "requestFuturesAccount " + bob,
                                        "requestSpotAccount " + bob}));
}

TEST_F(AccountHandlersTest, PushesForAnAccountThatLoggedOutAreDropped) {
    auto spot = handler<SpotOrderHandler>(alice, ".BTC.orderInfo", "vq_info_btc_order");
    auto balance = handler<SpotAccountHandler>(alice, ".spotAccountInfo", "vq_info_account");
    rapidjson::Document d;
    d.Parse(order(0).c_str());
    // Calls onEvent directly and does not run the loop, so the decoded delivery is still waiting
    // when the account logs out. The balance push below covers the other order: logged out first,
    // decoded afterwards.
    spot->onEvent(d);  // decoded just before the logout
    manager->logout(alice);
    Platform::TestLoop::runUntilIdle();
    feed(*balance, "{}");
    // Nothing reached another account either.
    EXPECT_TRUE(recorder.calls.empty()) << recorder.calls.front();
}

TEST_F(AccountHandlersTest, PositionsAndOrdersUseTheFuturesModelsDecoders) {
    auto positions = handler<FuturesPositionHandler>(alice, ".LTC.futuresPosition4Fix", "vq_info_future_ltc_position_4fix");
    auto orders = handler<FuturesOrderHandler>(alice, ".BTC.futuresOrder", "vq_info_future_btc_order");
    // Without the futures model's decoders the payloads decode to nothing.
    feed(*positions, R"({"positions":[]})");
    feed(*orders, R"({"orderId":1,"status":0})");
    EXPECT_TRUE(recorder.calls.empty());

    // Targets are complete before a connection gets them; here the test thread is the only one.
    PushTargets& t = *recorder.targets;
    std::vector<std::string> decoded;
    // Notes the flags the handler passes on. The channel vq_info_future_ltc_position_4fix must
    // give "LTC 2": not BTC, and margin mode 2.
    t.positionsDecoder = [&](const rapidjson::Value&, bool isBtc, int bondType) {
        decoded.push_back(std::string(isBtc ? "BTC " : "LTC ") + std::to_string(bondType));
        // Any non-null object will do as the decoded list, since the recorder logs no contents.
        return std::make_shared<OS::Object>();
    };
    // The order decoder answers nothing for a payload without an id; such a push goes nowhere.
    t.orderDecoder = [](const rapidjson::Value& v) {
        FuturesOrderDecode d;
        if (v.IsObject() && v.HasMember("orderId")) d.order = std::make_shared<OS::Object>();
        return d;
    };
    feed(*positions, R"({"positions":[]})");
    EXPECT_EQ(decoded, std::vector<std::string>{"LTC 2"});
    // Unlike spot orders, futures orders go to the same target whatever their status: 2 and 0 both
    // give onFuturesOrderPushed. The push between them has no orderId, so three pushes make two
    // calls.
    feed(*orders, R"({"orderId":5,"status":2})");
    feed(*orders, R"({"status":0})");
    feed(*orders, R"({"orderId":6,"status":0})");
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"onPositionPushed list " + alice + " LTC",
                                                        "onFuturesOrderPushed order " + alice + " BTC",
                                                        "onFuturesOrderPushed order " + alice + " BTC"}));
}

TEST_F(AccountHandlersTest, MarginChangesCarryTheirSignAndNeedTheirPosition) {
    auto h = handler<FuturesChangeBondHandler>(alice, ".futuresChangeBond", "vq_future_change_bond");
    // The position id is the contract id, the lever rate and the direction written one after
    // another: 2014092603401, then 20, then 1.
    const std::string pos = "2014092603401201";
    // Operation 1 keeps the amount positive; operation 2, or none at all, makes it negative. The
    // last four pushes deliver nothing: a zero amount, no direction, a contract that is not
    // listed, and a contract id sent as a string.
    feed(*h, R"({"contractId":2014092603401,"levelRate":20,"direction":1,"operation":1,"amount":2.5})");
    feed(*h, R"({"contractId":2014092603401,"levelRate":20,"direction":1,"operation":2,"amount":2.5})");
    feed(*h, R"({"contractId":2014092603401,"levelRate":20,"direction":1,"amount":1})");
    feed(*h, R"({"contractId":2014092603401,"levelRate":20,"direction":1,"operation":1,"amount":0})");
    feed(*h, R"({"contractId":2014092603401,"levelRate":20,"operation":1,"amount":3})");
    feed(*h, R"({"contractId":2099092603401,"levelRate":20,"direction":1,"operation":1,"amount":3})");
    feed(*h, R"({"contractId":"2014092603401","levelRate":20,"direction":1,"operation":1,"amount":3})");
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"onChangeBondPushed " + alice + " BTC " + pos + " 2.5",
                                                        "onChangeBondPushed " + alice + " BTC " + pos + " -2.5",
                                                        "onChangeBondPushed " + alice + " BTC " + pos + " -1"}));
}

TEST_F(AccountHandlersTest, LeverRateMarginModeAndAutoMarginTables) {
    auto lever = handler<FuturesLeverRateHandler>(alice, ".futuresLeverRate", "vq_future_account_lever_rate");
    auto mode = handler<FuturesBondModelHandler>(alice, ".futuresBondModel", "vq_future_account_margin_mode");
    auto autoMargin = handler<FuturesAutoMarginHandler>(alice, ".futuresAutoMargin", "vq_future_auto_margin");
    struct Case {
        std::shared_ptr<SioEventHandler> h;
        const char* payload;
        const char* call;  // "" when nothing may change
    };
    // Lever rates are cut to whole numbers, so 20.9 becomes 20, and 1e300 is dropped because it
    // fits no int. The first number of setLeverRate is 0 for a symbol containing "btc" and 1 for
    // other symbols. Margin modes pass only as the strings "1" and "2". Auto margin reads a
    // string's leading integer: "  -3x" gives -3, no digits give 0, and a value too large stops at
    // 2147483647.
    const Case cases[] = {
        {lever, R"({"symbol":"ltc_usd","lever_rate":20.9})", "setLeverRate 1 20"},
        {lever, R"({"symbol":"btc_usd","lever_rate":10})", "setLeverRate 0 10"},
        {lever, R"({"symbol":"BTC_USD","lever_rate":20})", "setLeverRate 1 20"},  // "btc" is case-sensitive
        {lever, R"({"lever_rate":20})", ""},          // which coin? left as it is
        {lever, R"({"symbol":"btc_usd"})", ""},       // which rate? left as it is
        {lever, "{}", ""},
        {lever, R"({"symbol":"btc_usd","lever_rate":1e300})", ""},
        {mode, R"("1")", "setBondType 1"},
        {mode, R"("2")", "setBondType 2"},
        {mode, R"("0")", ""},
        {mode, R"("fixed")", ""},
        {mode, "1", ""},
        {autoMargin, R"("1")", "setAutoConvert 1"},
        {autoMargin, R"("  -3x")", "setAutoConvert -3"},
        {autoMargin, R"("x")", "setAutoConvert 0"},
        {autoMargin, R"("99999999999999")", "setAutoConvert 2147483647"},
        {autoMargin, "1", ""},
    };
    for (const Case& c : cases) {
        // The handlers share one recorder, so calls left from the row before would spoil this
        // row's comparison.
        recorder.calls.clear();
        feed(*c.h, c.payload);
        // Rows leave out the account; it is appended for the comparison, so "setBondType 1" is
        // expected as "setBondType 1 " followed by alice's key.
        if (std::string(c.call).empty())
            EXPECT_TRUE(recorder.calls.empty()) << c.payload << " gave " << recorder.calls.front();
        else
            EXPECT_EQ(recorder.calls, std::vector<std::string>{std::string(c.call) + " " + alice}) << c.payload;
    }
}
