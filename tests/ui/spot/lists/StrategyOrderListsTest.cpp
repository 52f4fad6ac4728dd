// The strategy order panes (trigger, trail, iceberg, TWAP, OCO; open and finished) against the
// loopback exchange: "正在加载数据" until the first load 10 ms after showing, one page of twenty
// rows, a load per period only while shown, one cancel per click with the row's state shown,
// a refused cancel asking for the page again at once, one without a readable answer showing
// its outcome unknown until the page asked for again tells, neither resent by itself, the
// units each kind writes after its numbers, and the account that logs out leaving nothing
// behind.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "rest/requests/RequestKind.h"
#include "tests/support/LostAnswers.h"
#include "tests/ui/spot/lists/TradePanelFixture.h"
#include "ui/spot/UISpotOrderIcebergList.h"
#include "ui/spot/UISpotOrderOcoList.h"
#include "ui/spot/UISpotOrderTWAPList.h"
#include "ui/spot/UISpotOrderTrailList.h"
#include "ui/spot/UISpotOrderTriggerList.h"

using namespace Velmor;
using TradePanelTest::TradePanelFixture;

namespace {

constexpr const char* kStrategyCreated = "1772323200000";  // 2026-03-01 08:00:00 at the exchange (UTC+8)

// One order of the exchange's store with the fields of every kind; side 1 buys, 2 sells.
std::string strategyOrder(int id, int symbol, int status, int side = 1) {
    return "{\"id\":" + std::to_string(id) + ",\"symbol\":" + std::to_string(symbol) +
           ",\"status\":" + std::to_string(status) + ",\"type\":" + std::to_string(side) +
           ",\"tradeType\":" + std::to_string(side) + ",\"createdDate\":" + kStrategyCreated +
           ",\"tradeValue\":100,\"openAmount\":1.5,\"tradeBtcAmount\":1.5,\"tradeCnyPrice\":6500,"
           "\"tradeTriggerPrice\":6400,\"marketed\":0,\"range\":0.01,\"protePrice\":6600,\"depthRange\":0.001,"
           "\"singleAvg\":1,\"priceRange\":0.005,\"orderRatio\":0.25,\"singleMax\":1000,\"orderInterval\":30,"
           "\"dealValue\":0,\"spTriggerPrice\":7000,\"spPrice\":7001,\"slTriggerPrice\":6000,\"slPrice\":5999}";
}

#define VELMOR_PANES(Name, Kind, SimKind, ListPath, CancelPath, Button, StateCell)        \
    struct Name {                                                                          \
        using Pending = UISpotOrder##Kind##PendingList;                                    \
        using History = UISpotOrder##Kind##HistoryList;                                    \
        static constexpr const char* sim = SimKind;                                        \
        static constexpr const char* listPath = ListPath;                                  \
        static constexpr const char* cancelPath = CancelPath;                              \
        static constexpr const wchar_t* button = Button;                                   \
        static constexpr const wchar_t* stateCell = StateCell;                             \
    };
VELMOR_PANES(Iceberg, Iceberg, "iceberg", "api/showContinuousEntrust.do", "api/cancelContinuousEntrust.do",
             L"button_cancel", L"label_status")
VELMOR_PANES(Oco, Oco, "oco", "api/strategy/showOCOEntrust.do", "api/strategy/cancelOCOEntrust.do", L"button_cancel",
             L"label_status")
VELMOR_PANES(Trail, Trail, "trail", "api/strategy/showTraceEntrust.do", "api/strategy/cancelTraceEntrust.do",
             L"btn_action", L"btn_action")
VELMOR_PANES(Trigger, Trigger, "trigger", "api/strategy/getPlanEntrust.do", "api/strategy/cancelPlanEntrust.do",
             L"button_cancel", L"label_status")
VELMOR_PANES(TWAP, TWAP, "twap", "api/showInitiativeEntrust.do", "api/cancelInitiativeEntrust.do", L"button_cancel",
             L"label_status")
#undef VELMOR_PANES

template <typename Panes>
class StrategyPanesTest : public TradePanelFixture {
protected:
    // 25 working BTC orders (ids base+1 .. base+25, the newest first in a page), 2 working LTC
    // ones and 3 finished BTC ones.
    static void seed(const std::string& userId, int base) {
        std::string orders;
        for (int i = 1; i <= 25; ++i) orders += (i > 1 ? "," : "") + strategyOrder(base + i, 0, 1);
        orders += "," + strategyOrder(base + 100, 1, 1) + "," + strategyOrder(base + 101, 1, 1);
        for (int i = 0; i < 3; ++i) orders += "," + strategyOrder(base + 200 + i, 0, -1);
        Testing::SimEnvironment::sim().control(
            "rest/state", "{\"userId\":\"" + userId + "\",\"strategy\":{\"" + std::string(Panes::sim) + "\":[" +
                              orders + "]}}");
    }
    // Loads asked of the exchange for the open (status 1) or finished (0) orders.
    static int loads(bool pending) { return requestsTo(Panes::listPath, pending ? "sign=1" : "sign=0"); }
    static std::wstring idOf(OrderListRows& rows, int row) {
        CControlUI* button = rows.cell(row, Panes::button);
        return button ? button->GetUserData() : L"<none>";
    }
    template <typename Pane>
    Pane* openPane(const wchar_t* name) {
        return open(new Pane("frame0"), name);
    }
    // Shows the pane's first load: 10 ms after it was shown.
    template <typename Pane>
    void firstLoad(Pane* pane, int rowsExpected) {
        EXPECT_EQ(pane->getRows().alertText(), L"正在加载数据");
        advance(10);
        pumpUntil([&] { return pane->getRows().shownRows() == rowsExpected; });
        waitIdle();
    }
};

using AllPanes = ::testing::Types<Iceberg, Oco, Trail, Trigger, TWAP>;
TYPED_TEST_SUITE(StrategyPanesTest, AllPanes);

TYPED_TEST(StrategyPanesTest, LoadTwentyReloadWhileShownAndCancelOnce) {
    this->seed("100001", 1000);
    this->loginCurrent("cn", std::string("panes-") + TypeParam::sim);
    auto* pane = this->template openPane<typename TypeParam::Pending>(L"pending");
    OrderListRows& rows = pane->getRows();
    EXPECT_EQ(this->loads(true), 0) << "nothing is asked before the first load";
    this->firstLoad(pane, 20);
    EXPECT_EQ(this->idOf(rows, 0), L"1025");
    EXPECT_EQ(this->idOf(rows, 19), L"1006");
    EXPECT_EQ(pane->getCoinName(), "BTC");

    // One load per period while shown.
    const int before = this->loads(true);
    this->advance(pane->getReloadPeriod() - 1);
    this->waitIdle();
    EXPECT_EQ(this->loads(true), before);
    this->advance(1);
    this->waitUntil([&] { return this->loads(true) == before + 1; });
    // Answered before the cancel below: a page sent earlier is no news of the cancel.
    this->waitIdle();

    // One click, one cancel; the row shows it and takes no second click.
    CControlUI* button = rows.cell(0, TypeParam::button);
    this->hold(TypeParam::cancelPath, "cancel");
    this->click(pane, button);
    EXPECT_EQ(this->text(rows, 0, TypeParam::stateCell), L"撤销中...");
    EXPECT_FALSE(button->IsEnabled());
    this->click(pane, button);
    this->release("cancel");
    this->pumpUntil([&] { return this->idOf(rows, 0) == L"1024"; });
    this->waitIdle();
    EXPECT_EQ(this->requestsTo(TypeParam::cancelPath), 1);
    EXPECT_EQ(this->requestsTo(TypeParam::cancelPath, "id=1025"), 1);
    // A page holds twenty: the 21st order comes up with the next load.
    EXPECT_EQ(rows.shownRows(), 19);
    this->advance(pane->getReloadPeriod());
    this->pumpUntil([&] { return rows.shownRows() == 20; });
    EXPECT_EQ(this->idOf(rows, 19), L"1005");

    // Hidden: no load any more.
    pane->ShowWindow(false, true);
    const int hidden = this->loads(true);
    this->advance(10 * pane->getReloadPeriod());
    this->waitIdle();
    EXPECT_EQ(this->loads(true), hidden);

    // The finished orders: their own pane and period.
    auto* history = this->template openPane<typename TypeParam::History>(L"history");
    this->firstLoad(history, 4);  // the cancelled one among them
    EXPECT_EQ(this->text(history->getRows(), 0, L"label_createdate"), L"2026-03-01 08:00:00");
    const int finished = this->loads(false);
    this->advance(history->getReloadPeriod());
    this->waitUntil([&] { return this->loads(false) == finished + 1; });
}

TYPED_TEST(StrategyPanesTest, ARefusedCancelAsksForThePageAtOnceAndIsNeverSentAgainByItself) {
    this->seed("100001", 2000);
    this->loginCurrent("cn", std::string("panes-failed-") + TypeParam::sim);
    auto* pane = this->template openPane<typename TypeParam::Pending>(L"pending");
    OrderListRows& rows = pane->getRows();
    this->firstLoad(pane, 20);

    Testing::script(TypeParam::cancelPath, R"({"json":{"errorCode":10106}})");
    // The page asked for again waits at the exchange until the failure was seen.
    this->hold(TypeParam::listPath, "reload");
    const int loadsBefore = this->loads(true);
    this->click(pane, rows.cell(0, TypeParam::button));
    this->pumpUntil([&] { return this->text(rows, 0, TypeParam::stateCell) == L"撤销失败"; });
    // The page is asked for again at once; its answer redraws the rows, and the failure still
    // reads until the next periodic load, a click on it sending nothing.
    this->waitUntil([&] { return this->loads(true) == loadsBefore + 1; });
    this->release("reload");
    this->waitIdle();
    EXPECT_EQ(this->idOf(rows, 0), L"2025");
    EXPECT_EQ(this->text(rows, 0, TypeParam::stateCell), L"撤销失败");
    EXPECT_NE(this->text(rows, 1, TypeParam::stateCell), L"撤销失败") << "only the refused order";
    this->click(pane, rows.cell(0, TypeParam::button));
    this->waitIdle();
    EXPECT_EQ(this->requestsTo(TypeParam::cancelPath), 1);

    // The next periodic load shows the row as it is, and it can be cancelled again by a click;
    // nothing was sent meanwhile.
    this->advance(pane->getReloadPeriod());
    this->waitIdle();
    EXPECT_NE(this->text(rows, 0, TypeParam::stateCell), L"撤销失败");
    EXPECT_NE(this->text(rows, 0, TypeParam::stateCell), L"撤销中...");
    EXPECT_EQ(this->requestsTo(TypeParam::cancelPath), 1);
    this->click(pane, rows.cell(0, TypeParam::button));
    this->pumpUntil([&] { return this->idOf(rows, 0) == L"2024"; });
    EXPECT_EQ(this->requestsTo(TypeParam::cancelPath, "id=2025"), 2);
}

// A cancel whose answer is lost, or says nothing readable, may have gone through: the row never
// calls it failed. It says the outcome is unknown (the whole text on hovering) and stays
// cancellable by a click, until the page asked for again shows the order gone or still open;
// nothing is sent again by itself.
TYPED_TEST(StrategyPanesTest, ACancelWithoutAReadableAnswerShowsItsOutcomeUnknownUntilThePageTells) {
    this->seed("100001", 4000);
    this->loginCurrent("cn", std::string("panes-unknown-") + TypeParam::sim);
    auto* pane = this->template openPane<typename TypeParam::Pending>(L"pending");
    OrderListRows& rows = pane->getRows();
    this->firstLoad(pane, 20);
    const std::wstring idle = this->text(rows, 0, TypeParam::stateCell);

    int sent = 0;
    for (const Testing::LostAnswer& c : Testing::lostAnswers()) {
        SCOPED_TRACE(c.what);
        const std::wstring id = this->idOf(rows, 0);
        const int loads = this->loads(true);
        std::optional<Testing::QuickTimeOut> quick;
        if (c.timesOut) quick.emplace();
        Testing::script(TypeParam::cancelPath, c.script);
        this->hold(TypeParam::listPath, "reload");
        this->click(pane, rows.cell(0, TypeParam::button));
        ++sent;
        this->waitUntil([&] { return this->requestsTo(TypeParam::cancelPath) == sent; });
        if (quick) quick->end();
        std::vector<std::wstring> seen;
        this->pumpUntil([&] {
            seen.push_back(this->text(rows, 0, TypeParam::stateCell));
            return seen.back() == API::kOutcomeUnknownText;
        });
        for (const std::wstring& t : seen) EXPECT_NE(t, L"撤销失败");
        EXPECT_EQ(rows.cell(0, TypeParam::stateCell)->GetToolTip(), API::kOutcomeUnknownText);
        EXPECT_TRUE(rows.cell(0, TypeParam::button)->IsEnabled()) << "the trader may cancel it again";

        // The page was asked for again, and it tells.
        this->release("reload");
        if (c.carriedOut) {
            this->pumpUntil([&] { return this->idOf(rows, 0) != id; });
        } else {
            this->pumpUntil([&] { return this->text(rows, 0, TypeParam::stateCell) == idle; });
            EXPECT_EQ(this->idOf(rows, 0), id);
            EXPECT_EQ(rows.cell(0, TypeParam::stateCell)->GetToolTip(), L"");
        }
        this->waitIdle();
        EXPECT_EQ(this->loads(true), loads + 1);
        EXPECT_EQ(this->requestsTo(TypeParam::cancelPath), sent) << "nothing resent";
    }

    // While the outcome is unknown, the trader's click is a new cancel, and this one goes through.
    const std::wstring id = this->idOf(rows, 0);
    Testing::script(TypeParam::cancelPath, R"({"close":true})");
    this->hold(TypeParam::listPath, "reload");
    this->click(pane, rows.cell(0, TypeParam::button));
    this->pumpUntil([&] { return this->text(rows, 0, TypeParam::stateCell) == API::kOutcomeUnknownText; });
    this->click(pane, rows.cell(0, TypeParam::button));
    this->pumpUntil([&] { return this->idOf(rows, 0) != id; });
    this->release("reload");
    this->waitIdle();
    EXPECT_EQ(this->requestsTo(TypeParam::cancelPath), sent + 2);
}

TYPED_TEST(StrategyPanesTest, AnAccountThatLogsOutLeavesNothingAndTheOtherSiteShowsNoData) {
    this->seed("100001", 3000);
    auto account = this->loginCurrent("cn", std::string("panes-logout-") + TypeParam::sim);
    auto* pane = this->template openPane<typename TypeParam::Pending>(L"pending");
    OrderListRows& rows = pane->getRows();
    this->firstLoad(pane, 20);

    NData::AccountManager::getInstance()->logout(account->getName());
    EXPECT_EQ(rows.shownRows(), 0);
    EXPECT_EQ(rows.alertText(), L"暂无数据");
    EXPECT_EQ(pane->getBound(), nullptr);
    const int loads = this->loads(true);
    this->advance(3 * pane->getReloadPeriod());
    this->waitIdle();
    EXPECT_EQ(this->loads(true), loads) << "no account, no load";

    // An account of the other site than the frame's coin: nothing to show, nothing asked.
    this->loginCurrent("com", std::string("panes-com-") + TypeParam::sim, "100002");
    this->frame->setCoinKey("cn.BTC");
    this->waitIdle();
    const int otherSite = this->loads(true);
    this->advance(pane->getReloadPeriod());
    this->waitIdle();
    EXPECT_EQ(rows.alertText(), L"暂无数据");
    EXPECT_EQ(rows.shownRows(), 0);
    EXPECT_EQ(this->loads(true), otherSite);
}

// What each kind writes after its numbers: a buy of a "cn" account counts money ("￥"), a sell
// counts coins (the LTC sign on an LTC coin), prices always carry the currency.
class StrategyRowsTest : public TradePanelFixture {
protected:
    template <typename Pane>
    Pane* loaded(const char* simKind, const std::string& orders, const char* coin) {
        Testing::SimEnvironment::sim().control(
            "rest/state", std::string("{\"userId\":\"100001\",\"strategy\":{\"") + simKind + "\":[" + orders + "]}}");
        frame->setCoinKey(coin);
        auto* pane = open(new Pane("frame0"), L"pane");
        advance(10);
        pumpUntil([&] { return pane->getRows().shownRows() == 2; });
        waitIdle();
        return pane;
    }
    struct Expect {
        int row;
        const wchar_t* cell;
        const wchar_t* text;
    };
    static void check(OrderListRows& rows, const std::vector<Expect>& expected) {
        for (const Expect& e : expected) EXPECT_EQ(text(rows, e.row, e.cell), e.text) << e.row << " " << e.cell;
    }
};

TEST_F(StrategyRowsTest, EachKindWritesItsUnitsAfterItsNumbers) {
    loginCurrent("cn", "rows-units");
    // Row 0 is the newest: a sell; row 1 a buy; both on LTC.
    const std::string orders = strategyOrder(2, 1, 1, 1) + "," + strategyOrder(3, 1, 1, 2);

    auto* oco = loaded<UISpotOrderOcoPendingList>("oco", orders, "cn.LTC");
    check(oco->getRows(), {{0, L"label_trade_type", L"卖出"},
                           {0, L"label_amount", L"1.5Ł"},
                           {0, L"label_profit_trigger", L"7000￥"},
                           {0, L"label_stop_order", L"5999￥"},
                           {1, L"label_trade_type", L"买入"},
                           {1, L"label_amount", L"1.5￥"}});
    EXPECT_EQ(colour(oco->getRows(), 0, L"label_trade_type"), 0xFFFF0000u);
    EXPECT_EQ(colour(oco->getRows(), 1, L"label_trade_type"), 0xFF068814u);

    auto* iceberg = loaded<UISpotOrderIcebergPendingList>("iceberg", orders, "cn.LTC");
    check(iceberg->getRows(), {{0, L"label_total_amount", L"100Ł"},
                               {0, L"label_avg_amount", L"1Ł"},
                               {0, L"label_price_ariance", L"0.1%"},
                               {0, L"label_highest_price", L"6600￥"},
                               {1, L"label_total_amount", L"100￥"},
                               {1, L"label_deal_amount", L"0￥"}});

    auto* twap = loaded<UISpotOrderTWAPPendingList>("twap", orders, "cn.LTC");
    check(twap->getRows(), {{0, L"label_amount", L"100Ł"},
                            {0, L"label_order_limit", L"1000Ł"},
                            {0, L"label_sweep_range", L"0.5%"},
                            {0, L"label_sweep_ratio", L"25%"},
                            {0, L"label_interval", L"30s"},
                            {0, L"label_price", L"6600￥"},
                            {1, L"label_amount", L"100￥"}});

    auto* trail = loaded<UISpotOrderTrailPendingList>("trail", orders, "cn.LTC");
    check(trail->getRows(), {{0, L"label_amount", L"100Ł"},
                             {0, L"label_trigger_price", L"6600￥"},
                             {0, L"btn_action", L"撤销"},
                             {1, L"label_amount", L"100￥"}});

    // A limit trigger order counts coins whatever its side; a market one counts money and has
    // no price.
    const std::string triggers = strategyOrder(2, 1, 1, 1) + "," +
                                 strategyOrder(3, 1, 1, 2).replace(strategyOrder(3, 1, 1, 2).find("\"marketed\":0"),
                                                                   12, "\"marketed\":1");
    auto* trigger = loaded<UISpotOrderTriggerPendingList>("trigger", triggers, "cn.LTC");
    check(trigger->getRows(), {{0, L"label_amount", L"1.5￥"},
                               {0, L"label_price", L"市价"},
                               {0, L"label_order_type", L"市价"},
                               {0, L"label_trigger_price", L"6400￥"},
                               {1, L"label_amount", L"1.5Ł"},
                               {1, L"label_price", L"6500￥"}});
}

TEST_F(StrategyRowsTest, TheFinishedPanesColourOnlyTheirDoneStatusGreen) {
    loginCurrent("com", "rows-history", "100002");
    const std::string orders = strategyOrder(5, 0, 2, 1) + "," + strategyOrder(6, 0, -1, 2);
    Testing::SimEnvironment::sim().control(
        "rest/state", "{\"userId\":\"100002\",\"strategy\":{\"oco\":[" + orders + "],\"iceberg\":[" + orders + "]}}");
    frame->setCoinKey("com.BTC");
    for (int i = 0; i < 2; ++i) {
        OWindowImplBase* pane = i == 0 ? static_cast<OWindowImplBase*>(open(new UISpotOrderOcoHistoryList("frame0"), L"oco"))
                                       : open(new UISpotOrderIcebergHistoryList("frame0"), L"iceberg");
        advance(10);
        OrderListRows& rows = i == 0 ? static_cast<UISpotOrderOcoHistoryList*>(pane)->getRows()
                                     : static_cast<UISpotOrderIcebergHistoryList*>(pane)->getRows();
        pumpUntil([&] { return rows.shownRows() == 2; });
        waitIdle();
        // Newest first. Both kinds read "已委托" for status 2 (green); a cancelled one is grey.
        EXPECT_EQ(text(rows, 1, L"label_status"), L"已委托");
        EXPECT_EQ(colour(rows, 1, L"label_status"), 0xFF068814u);
        EXPECT_EQ(text(rows, 0, L"label_status"), L"已撤销");
        EXPECT_EQ(colour(rows, 0, L"label_status"), 0xFF444444u);
        // Prices of a "com" account are in dollars.
        EXPECT_EQ(text(rows, 1, i == 0 ? L"label_profit_trigger" : L"label_highest_price"),
                  i == 0 ? L"7000$" : L"6600$");
        ::DestroyWindow(pane->GetHWND());
        idle();
    }
}

TEST_F(StrategyRowsTest, TheIcebergPanesTakeTheAccountWhenShownOthersAtTheirNextLoad) {
    Testing::SimEnvironment::sim().control(
        "rest/state", "{\"userId\":\"100001\",\"strategy\":{\"iceberg\":[" + strategyOrder(9, 0, 1) + "],\"oco\":[" +
                          strategyOrder(9, 0, 1) + "]}}");
    auto* iceberg = open(new UISpotOrderIcebergPendingList("frame0"), L"iceberg");
    auto* oco = open(new UISpotOrderOcoPendingList("frame0"), L"oco");
    advance(10);
    waitIdle();
    // No account: nothing is loaded, both still say they are loading.
    EXPECT_EQ(iceberg->getRows().alertText(), L"正在加载数据");
    EXPECT_EQ(oco->getRows().alertText(), L"正在加载数据");
    EXPECT_EQ(requestsTo("api/showContinuousEntrust.do") + requestsTo("api/strategy/showOCOEntrust.do"), 0);

    // An account becomes current: the iceberg pane, listening since it was shown, loads at
    // once; the OCO pane takes it at its next periodic load.
    loginCurrent("cn", "rows-late-account");
    pumpUntil([&] { return iceberg->getRows().shownRows() == 1; });
    waitIdle();
    EXPECT_EQ(requestsTo("api/strategy/showOCOEntrust.do"), 0);
    advance(oco->getReloadPeriod());
    pumpUntil([&] { return oco->getRows().shownRows() == 1; });
}

}  // namespace
