// The plain (limit and market) spot order lists against the loopback exchange: the open orders
// follow the account's order pushes (placed, partly filled, filled, cancelled) and cancel once
// per click; a refused cancel reads "撤销失败" for a second, one without a readable answer says
// its outcome is unknown until the reloaded orders tell, and neither is sent again by itself;
// the lists follow the current account and the frame's coin, and an account that logs out
// leaves nothing behind; the history list shows one loaded page; every time is the exchange's.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/StringUtil.h"
#include "model/Account2Maps.h"
#include "model/AccountList.h"
#include "rest/requests/RequestKind.h"
#include "spot/SpotOrderHistoryManager.h"
#include "spot/SpotOrderPendingManager.h"
#include "tasks/SpotTradeRequestTask.h"
#include "tests/support/LostAnswers.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/ui/spot/lists/TradePanelFixture.h"
#include "ui/spot/UISpotOrderHistoryList.h"
#include "ui/spot/UISpotOrderPendingList.h"

using namespace Velmor;
using TradePanelTest::TradePanelFixture;

namespace {

constexpr const char* kPlainCreated = "1772323200000";  // 2026-03-01 08:00:00 at the exchange (UTC+8)

std::string plainOrder(int id, const char* symbol, const char* type, double amount, double rate, int status,
                       double dealt = 0, double avg = 0) {
    return "{\"id\":" + std::to_string(id) + ",\"symbol\":\"" + symbol + "\",\"type\":\"" + type +
           "\",\"amount\":" + std::to_string(amount) + ",\"rate\":" + std::to_string(rate) +
           ",\"avgRate\":" + std::to_string(avg) + ",\"dealAmount\":" + std::to_string(dealt) +
           ",\"status\":" + std::to_string(status) + ",\"createDate\":" + kPlainCreated + "}";
}

class PlainOrderListsTest : public TradePanelFixture {
protected:
    static void seed(const std::string& userId, const std::string& orders) {
        Testing::SimEnvironment::sim().control("rest/state",
                                               "{\"userId\":\"" + userId + "\",\"spotOrders\":[" + orders + "]}");
    }
    UISpotOrderPendingList* openPending() {
        return open(new UISpotOrderPendingList("frame0"), L"UISpotOrderPendingList");
    }
    // Places a plain order the way the order window does; answers its id.
    std::string place(const std::shared_ptr<NData::Account>& account, const char* type, const char* rate,
                      const char* amount, const char* symbol = "btc_cny") {
        API::SpotTradeRequestParam p;
        p.account = account;
        p.symbol = symbol;
        p.type = type;
        p.rate = rate;
        p.amount = amount;
        auto task = std::make_shared<TASK::SpotTradeRequestTask>(p);
        run(task);
        EXPECT_EQ(task->getState(), OS::TASK_SUCCEEDED);
        settle();
        return task->getResponse() ? std::to_string(static_cast<int64_t>(task->getResponse()->orderId)) : "";
    }
    static void fill(const std::string& orderId, const char* amount = nullptr) {
        std::string body = "{\"userId\":\"100001\",\"orderId\":" + orderId;
        if (amount) body += std::string(",\"amount\":") + amount;
        Testing::SimEnvironment::sim().control("spot/fill", body + "}");
    }
};

TEST_F(PlainOrderListsTest, RowsShowTheModelsTextsWithTheirSignsAndColours) {
    seed("100001", plainOrder(1, "btc_cny", "buy", 1.5, 6500, 1, 0.4, 6500) + "," +
                       plainOrder(2, "btc_cny", "sell", 2, 7000.5, 0) + "," + plainOrder(3, "ltc_cny", "buy", 3, 40, 0) +
                       "," + plainOrder(4, "btc_cny", "buy", 1, 6400, 2, 1, 6400));
    loginCurrent("cn", "plain-rows");
    auto* list = openPending();
    OrderListRows& rows = list->getRows();
    pumpUntil([&] { return rows.shownRows() == 2; });
    ASSERT_NE(list->getOrderList(), nullptr);
    const auto& model = *list->getOrderList();
    // In the model's order, exactly the model's texts; amounts carry the coin's sign.
    for (int i = 0; i < 2; ++i) {
        const auto& order = *model.get(i);
        EXPECT_EQ(text(rows, i, L"label_type"), order.typeLabel);
        EXPECT_EQ(text(rows, i, L"label_status"), order.statusLabel);
        EXPECT_EQ(text(rows, i, L"label_price"), order.priceText);
        EXPECT_EQ(text(rows, i, L"label_amount"), order.amount + L"฿");
        EXPECT_EQ(text(rows, i, L"label_unsold"), order.unfilledAmount + L"฿");
        EXPECT_EQ(text(rows, i, L"label_createdate"), L"2026-03-01 08:00:00");
        EXPECT_EQ(rows.cell(i, L"button_cancel")->GetUserData(), order.orderId);
    }
    EXPECT_EQ(text(rows, 1, L"label_type"), L"限价卖");
    EXPECT_EQ(colour(rows, 1, L"label_type"), 0xFFFF0000u);
    EXPECT_EQ(text(rows, 0, L"label_unsold"), L"1.1฿");  // 1.5 less the 0.4 dealt, cut as the model cuts
    EXPECT_EQ(text(rows, 0, L"label_price"), L"¥6500");
    EXPECT_EQ(colour(rows, 0, L"label_type"), 0xFF068814u);
    EXPECT_EQ(colour(rows, 0, L"button_cancel"), 0xFF0000FFu);
    EXPECT_EQ(dynamic_cast<CLabelUI*>(rows.cell(0, L"label_amount"))->GetTextStyle() & 0xF, 6u);

    // The frame turns to LTC: the LTC open orders, with the LTC sign.
    frame->setCoinKey("cn.LTC");
    pumpUntil([&] { return rows.shownRows() == 1 && text(rows, 0, L"label_amount") == L"3Ł"; });
}

TEST_F(PlainOrderListsTest, OpenOrdersFollowTheAccountsPushesAndCancelOncePerClick) {
    // A buy at 650 and a sell at 70000 both rest: the exchange's book (near 4000) stays between
    // them, where the walk of later years takes cn BTC above 70000.
    const Testing::HeldMarket held;
    auto account = loginCurrent("cn", "plain-pushes");
    waitForChannel("vq_info_btc_order");
    auto* list = openPending();
    OrderListRows& rows = list->getRows();
    pumpUntil([&] { return list->getOrderList() && rows.alertText() == L"暂无数据"; });
    // The list's own load answered first: a page asked for before the order would not hold it.
    waitIdle();

    // Placed far under the market (it rests until the test fills it): the push puts the order at
    // the top.
    const std::string id = place(account, "buy", "650", "2");
    pumpUntil([&] { return rows.shownRows() == 1; });
    EXPECT_EQ(text(rows, 0, L"label_status"), L"未成交");
    // Partly filled: the push updates the order in place; the row says so in every figure the
    // fill changed, not in its status alone.
    fill(id, "0.5");
    pumpUntil([&] { return text(rows, 0, L"label_status") == L"部分成交"; });
    EXPECT_EQ(text(rows, 0, L"label_deal_amount"), L"0.5฿");
    EXPECT_EQ(text(rows, 0, L"label_unsold"), L"1.5฿");
    EXPECT_EQ(text(rows, 0, L"label_avg_price"), list->getOrderList()->get(0)->avgPriceText);
    EXPECT_NE(text(rows, 0, L"label_avg_price"), L"¥0");
    // Filled: no longer open, the row goes.
    fill(id);
    pumpUntil([&] { return rows.shownRows() == 0 && rows.alertText() == L"暂无数据"; });

    // Cancelled from its row: one click, one request, whatever else is clicked meanwhile.
    const std::string second = place(account, "sell", "70000", "0.3");
    pumpUntil([&] { return rows.shownRows() == 1; });
    waitIdle();
    CControlUI* cancel = rows.cell(0, L"button_cancel");
    hold("api/cancelorder.do", "cancel");
    click(list, cancel);
    EXPECT_EQ(text(rows, 0, L"label_status"), L"撤销中...");
    EXPECT_FALSE(cancel->IsEnabled());
    click(list, cancel);
    release("cancel");
    pumpUntil([&] { return rows.shownRows() == 0; });
    settle();
    EXPECT_EQ(requestsTo("api/cancelorder.do"), 1);
    EXPECT_EQ(requestsTo("api/cancelorder.do", "order_id=" + second), 1);
    EXPECT_EQ(list->getRows().list()->GetCurSel(), -1);
}

TEST_F(PlainOrderListsTest, AnOrderShowsOneTimeOpenAndFinishedWhateverTheMachinesZone) {
    // The open row's time is the exchange's text as pushed; the history row's comes from the
    // reply's seconds. On a machine far from the exchange's zone they must still agree.
    waitIdle();
    Testing::ScopedTimeZone newYork("America/New_York");
    auto account = loginCurrent("cn", "plain-one-clock");
    waitForChannel("vq_info_btc_order");
    auto* pending = openPending();
    OrderListRows& openRows = pending->getRows();
    pumpUntil([&] { return pending->getOrderList() && openRows.alertText() == L"暂无数据"; });
    waitIdle();
    // Far under the market: it rests until the test fills it.
    const std::string id = place(account, "buy", "650", "1");
    pumpUntil([&] { return openRows.shownRows() == 1; });
    const std::wstring pushed = text(openRows, 0, L"label_createdate");
    ASSERT_EQ(pushed.size(), 19u) << "a whole date and time";

    fill(id);
    pumpUntil([&] { return openRows.shownRows() == 0; });
    auto* history = open(new UISpotOrderHistoryList("frame0"), L"UISpotOrderHistoryList");
    OrderListRows& finished = history->getRows();
    pumpUntil([&] { return finished.shownRows() == 1; });
    EXPECT_EQ(text(finished, 0, L"label_createdate"), pushed);
    // The zone goes back only once no request is on its way (their threads read the
    // environment).
    waitIdle();
}

TEST_F(PlainOrderListsTest, TheHistoryTakesInAnOrderThatFinishesWhileItIsShown) {
    auto account = loginCurrent("cn", "plain-history-live");
    waitForChannel("vq_info_btc_order");
    auto* pending = openPending();
    auto* history = open(new UISpotOrderHistoryList("frame0"), L"UISpotOrderHistoryList");
    OrderListRows& open = pending->getRows();
    OrderListRows& finished = history->getRows();
    pumpUntil([&] { return history->getOrderList() && finished.alertText() == L"暂无数据"; });
    waitIdle();

    // Filled while the history is on screen: it shows the order, with no tab switched.
    const std::string first = place(account, "buy", "650", "1");
    pumpUntil([&] { return open.shownRows() == 1; });
    fill(first);
    pumpUntil([&] { return finished.shownRows() == 1; });
    EXPECT_EQ(history->getOrderList()->get(0)->orderId, Util::utf8ToWide(first.c_str()));
    EXPECT_EQ(text(finished, 0, L"label_status"), L"完全成交");
    waitIdle();

    // A load of the history is on its way when the next order fills, and its page was made
    // before the fill: one more load follows it, and the list ends with both orders.
    const std::string second = place(account, "buy", "650", "2");
    pumpUntil([&] { return open.shownRows() == 1; });
    Testing::script("api/getOrderHistory.do", R"({"hold":"before-fill","json":{"result":true,"orders":[]}})");
    const int asked = requestsTo("api/getOrderHistory.do", "status=2");
    NData::SpotOrderHistoryManager::getInstance()->requestOrders(account, "BTC");
    pumpUntil([&] { return requestsTo("api/getOrderHistory.do", "status=2") > asked; });
    fill(second);
    pumpUntil([&] { return open.shownRows() == 0; });
    release("before-fill");
    pumpUntil([&] { return finished.shownRows() == 2; });
    std::vector<std::wstring> ids{history->getOrderList()->get(0)->orderId, history->getOrderList()->get(1)->orderId};
    std::sort(ids.begin(), ids.end());
    std::vector<std::wstring> both{Util::utf8ToWide(first.c_str()), Util::utf8ToWide(second.c_str())};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(ids, both);
    waitIdle();

    // The load on its way gets no answer when the next order fills: the load the fill asked
    // for still follows, and the list takes the order in.
    const std::string third = place(account, "buy", "650", "3");
    pumpUntil([&] { return open.shownRows() == 1; });
    Testing::script("api/getOrderHistory.do", R"({"hold":"lost","close":true})");
    const int before = requestsTo("api/getOrderHistory.do", "status=2");
    NData::SpotOrderHistoryManager::getInstance()->requestOrders(account, "BTC");
    pumpUntil([&] { return requestsTo("api/getOrderHistory.do", "status=2") > before; });
    fill(third);
    pumpUntil([&] { return open.shownRows() == 0; });
    release("lost");
    pumpUntil([&] { return finished.shownRows() == 3; });
    waitIdle();
}

TEST_F(PlainOrderListsTest, ARefusedCancelShowsForASecondAndIsNeverSentAgainByItself) {
    seed("100001", plainOrder(7, "btc_cny", "buy", 1, 6500, 0));
    loginCurrent("cn", "plain-cancel-fails");
    auto* list = openPending();
    OrderListRows& rows = list->getRows();
    pumpUntil([&] { return rows.shownRows() == 1; });
    waitIdle();

    Testing::script("api/cancelorder.do", R"({"json":{"result":false,"errorCode":10009}})");
    click(list, rows.cell(0, L"button_cancel"));
    pumpUntil([&] { return text(rows, 0, L"label_status") == L"撤销失败"; });
    settle();
    // Clicking the row meanwhile does nothing.
    click(list, rows.cell(0, L"button_cancel"));
    advance(UISpotOrderPendingList::kRevertDelayMs - 1);
    EXPECT_EQ(text(rows, 0, L"label_status"), L"撤销失败");
    advance(1);
    EXPECT_EQ(text(rows, 0, L"label_status"), L"未成交");
    EXPECT_TRUE(rows.cell(0, L"button_cancel")->IsEnabled());
    // Nothing went out again by itself, however long the row waits.
    advance(60000);
    settle();
    EXPECT_EQ(requestsTo("api/cancelorder.do"), 1);
    // The trader's next click is a new request, and this one goes through.
    click(list, rows.cell(0, L"button_cancel"));
    pumpUntil([&] { return rows.shownRows() == 0; });
    EXPECT_EQ(requestsTo("api/cancelorder.do"), 2);
}

// A cancel whose answer is lost, or says nothing readable, may have gone through: the row
// never calls it failed. It says the outcome is unknown, as every request that moves money
// does, until the open orders asked for again tell where the order stands; nothing is resent.
TEST_F(PlainOrderListsTest, ACancelWithoutAReadableAnswerShowsItsOutcomeUnknownUntilTheOrdersTell) {
    seed("100001", plainOrder(7, "btc_cny", "buy", 1, 6500, 0));
    loginCurrent("cn", "plain-cancel-unknown");
    auto* list = openPending();
    OrderListRows& rows = list->getRows();
    pumpUntil([&] { return rows.shownRows() == 1; });
    waitIdle();

    int sent = 0;
    for (const Testing::LostAnswer& c : Testing::lostAnswers()) {
        SCOPED_TRACE(c.what);
        const int loads = requestsTo("api/getOrderHistory.do");
        std::optional<Testing::QuickTimeOut> quick;
        if (c.timesOut) quick.emplace();
        Testing::script("api/cancelorder.do", c.script);
        hold("api/getOrderHistory.do", "reload");
        std::vector<std::wstring> seen;
        click(list, rows.cell(0, L"button_cancel"));
        ++sent;
        waitUntil([&] { return requestsTo("api/cancelorder.do") == sent; });
        if (quick) quick->end();
        pumpUntil([&] {
            if (rows.shownRows() == 0) return c.carriedOut;  // the account push told first
            seen.push_back(text(rows, 0, L"label_status"));
            return seen.back() == API::kOutcomeUnknownText;
        });
        for (const std::wstring& t : seen) EXPECT_NE(t, L"撤销失败");
        if (rows.shownRows() == 1) {
            EXPECT_EQ(rows.cell(0, L"label_status")->GetToolTip(), API::kOutcomeUnknownText);
            // It stands, however long the reload takes; the trader may click again.
            advance(60000);
            EXPECT_EQ(text(rows, 0, L"label_status"), API::kOutcomeUnknownText);
            EXPECT_TRUE(rows.cell(0, L"button_cancel")->IsEnabled());
        }
        // The open orders were asked for again, and they tell.
        release("reload");
        if (c.carriedOut) {
            pumpUntil([&] { return rows.shownRows() == 0; });
        } else {
            pumpUntil([&] { return text(rows, 0, L"label_status") == L"未成交"; });
            EXPECT_EQ(rows.cell(0, L"label_status")->GetToolTip(), L"");
        }
        settle();
        EXPECT_GT(requestsTo("api/getOrderHistory.do"), loads);
        EXPECT_EQ(requestsTo("api/cancelorder.do"), sent) << "nothing resent";
    }
}

TEST_F(PlainOrderListsTest, TheListsFollowTheCurrentAccountAndEmptyWhenNoneIsLeft) {
    seed("100001", plainOrder(1, "btc_cny", "buy", 1, 6500, 0));
    seed("100003", plainOrder(2, "btc_cny", "sell", 2, 6600, 0) + "," + plainOrder(3, "btc_cny", "sell", 1, 6700, 0));
    auto first = loginCurrent("cn", "plain-first");
    auto* list = openPending();
    OrderListRows& rows = list->getRows();
    pumpUntil([&] { return rows.shownRows() == 1; });

    auto second = login("cn", "plain-second", "100003");
    NData::AccountManager::getInstance()->setCurrentAccount(second);
    pumpUntil([&] { return rows.shownRows() == 2; });
    EXPECT_EQ(list->getAccount(), second);

    // The current account logs out: the other logged-in one takes over.
    NData::AccountManager::getInstance()->logout(second->getName());
    pumpUntil([&] { return rows.shownRows() == 1; });
    EXPECT_EQ(list->getAccount(), first);
    // The last one logs out: nothing of it stays, and nothing is bound to it.
    NData::AccountManager::getInstance()->logout(first->getName());
    EXPECT_EQ(rows.shownRows(), 0);
    EXPECT_EQ(rows.alertText(), L"暂无数据");
    EXPECT_EQ(list->getOrderList(), nullptr);
    EXPECT_EQ(list->getAccount(), nullptr);

    // An account that goes while the list is hidden does not show when it is shown again.
    auto third = loginCurrent("cn", "plain-third", "100003");
    pumpUntil([&] { return rows.shownRows() == 2; });
    list->ShowWindow(false, true);
    NData::AccountManager::getInstance()->logout(third->getName());
    list->ShowWindow(true, true);
    EXPECT_EQ(rows.shownRows(), 0);
    EXPECT_EQ(rows.alertText(), L"暂无数据");
}

TEST_F(PlainOrderListsTest, AnAccountOfTheOtherSiteGetsNoRowsAndBindsNoList) {
    seed("100001", plainOrder(1, "btc_cny", "buy", 1, 6500, 0));
    loginCurrent("com", "plain-other-site");
    frame->setCoinKey("cn.BTC");
    auto* list = openPending();
    settle();
    EXPECT_EQ(list->getRows().alertText(), L"暂无数据");
    EXPECT_EQ(list->getOrderList(), nullptr);
    EXPECT_EQ(requestsTo("api/getOrderHistory.do"), 0);
}

TEST_F(PlainOrderListsTest, OnlyTwentyRowsShowAndAChangeBeyondThemTouchesNone) {
    std::string orders;
    for (int i = 1; i <= 25; ++i) orders += (i > 1 ? "," : "") + plainOrder(i, "btc_cny", "buy", i, 6000 + i, 0);
    seed("100001", orders);
    loginCurrent("cn", "plain-many");
    auto* list = openPending();
    OrderListRows& rows = list->getRows();
    pumpUntil([&] { return rows.shownRows() == 20; });
    EXPECT_EQ(rows.list()->GetCount(), 21);
    EXPECT_EQ(text(rows, 0, L"label_amount"), L"1฿");
    EXPECT_EQ(text(rows, 19, L"label_amount"), L"20฿");
    const auto model = list->getOrderList();
    ASSERT_EQ(model->size(), 25);
    // A cancel state of the 23rd order (it has no row) changes no row.
    model->get(22)->cancelState = 1;
    model->replaced.notify(model.get(), 22);
    for (int i = 0; i < 20; ++i) EXPECT_NE(text(rows, i, L"label_status"), L"撤销中...") << i;
    EXPECT_FALSE(rows.list()->GetItemAt(20)->IsVisible());
}

TEST_F(PlainOrderListsTest, TheHistoryListShowsOneLoadedPageWithItsColoursAndMarketAmounts) {
    seed("100001", plainOrder(11, "btc_cny", "buy", 1, 6500, 2, 1, 6500) + "," +
                       plainOrder(12, "btc_cny", "sell", 2, 6600, -1) + "," +
                       plainOrder(13, "btc_cny", "buy_market", 0.1, 650, 2, 0.1, 6500));
    loginCurrent("cn", "plain-history");
    auto* list = open(new UISpotOrderHistoryList("frame0"), L"UISpotOrderHistoryList");
    OrderListRows& rows = list->getRows();
    pumpUntil([&] { return rows.shownRows() == 3; });
    settle();
    // One page of the finished orders, 50 long.
    ASSERT_GE(requestsTo("api/getOrderHistory.do", "status=2"), 1);
    EXPECT_GE(requestsTo("api/getOrderHistory.do", "currentPage=1"), 1);
    EXPECT_GE(requestsTo("api/getOrderHistory.do", "pageLength=50"), 1);

    const auto& model = *list->getOrderList();
    for (int i = 0; i < 3; ++i) {
        const auto& order = *model.get(i);
        EXPECT_EQ(text(rows, i, L"label_status"), order.statusLabel);
        // Fully dealt is green, anything else grey.
        EXPECT_EQ(colour(rows, i, L"label_status"), order.status == L"2" ? 0xFF068814u : 0xFF444444u) << i;
        // A market buy spends money: its rate and the site's currency sign.
        EXPECT_EQ(text(rows, i, L"label_amount"),
                  order.isMarketBuy ? order.rate + L"¥" : order.amount + L"฿") << i;
    }
    EXPECT_TRUE(model.get(2)->isMarketBuy);
}

}  // namespace
