// The futures order lists, the trail-order lists, their tab containers and the order detail
// window against the loopback exchange: rows from loads and from the account's order pushes,
// cancels sent once per click, refused or without a readable answer (an unknown outcome until
// the list tells), cancelling all of a coin in batches, the deals of an order.
#include <gtest/gtest.h>

#include <optional>

#include "core/StringUtil.h"
#include "futures/FuturesOrderPendingManager.h"
#include "rest/requests/RequestKind.h"
#include "tasks/FuturesOrderTasks.h"
#include "ui/futures/UIEntrustDetailWnd.h"
#include "ui/futures/UIFuturesOrderContainers.h"
#include "ui/futures/UIFuturesOrderHistoryList.h"
#include "ui/futures/UIFuturesOrderPendingList.h"
#include "ui/futures/UIFuturesOrderTrailLists.h"
#include "ui/spot/OrderKindSelection.h"

#include "FuturesUiFixture.h"
#include "tests/support/LostAnswers.h"

using namespace Velmor;
using namespace FuturesUiTest;

namespace {

template <typename Pane>
class Popup : public Pane {
public:
    Popup() : Pane("frame0") {}
    // Windows opened side by side do not overlap: a click lands where the test means it.
    HWND open(const wchar_t* name, int y = 20) {
        HWND h = this->Create(nullptr, name, WS_POPUP | WS_VISIBLE, 0, 20, y, 1100, 400);
        Platform::TestLoop::runUntilIdle();
        return h;
    }
};

class FuturesOrderListsTest : public FuturesUiFixture {
protected:
    void SetUp() override {
        FuturesUiFixture::SetUp();
        getOrderKindSelection()->selectKind(ORDER_KIND_FUTURES_NORMAL);
    }
    // A limit order far from the price (it stays open), or a market order (filled at once).
    std::string place(const std::shared_ptr<NData::Account>& account, const char* type, const char* price,
                      const char* amount, const char* contract = kBtcWeek, bool market = false) {
        API::FuturesTradeParam p;
        p.symbol = std::string(contract) == kLtcWeek ? "1" : "0";
        p.type = type;
        p.contractId = contract;
        p.price = price;
        p.amount = amount;
        p.matchPrice = market ? "1" : "0";
        auto task = std::make_shared<TASK::FuturesTradeTask>(p, account);
        run(task);
        EXPECT_EQ(task->getState(), OS::TASK_SUCCEEDED);
        // The next order of the account waits until the task manager let this one go.
        waitIdle();
        // The exchange's id of the order just placed: the newest of the user's orders.
        rapidjson::Document d;
        d.Parse(Testing::SimEnvironment::sim().control("futures/orders", R"({"userId":"100001"})").c_str());
        if (!d.IsObject() || !d.HasMember("orders") || !d["orders"].IsArray() || d["orders"].Empty()) return {};
        const rapidjson::Value& last = d["orders"][d["orders"].Size() - 1];
        return last["orderId"].IsString() ? last["orderId"].GetString() : std::to_string(last["orderId"].GetInt64());
    }
    static std::wstring text(const OrderListRows& rows, int row, const wchar_t* cell) {
        CControlUI* c = rows.cell(row, cell);
        return c ? std::wstring(c->GetText()) : std::wstring(L"(none)");
    }
    // A trail order of this week's BTC contract: 2 contracts, 1.5% back from 410.
    void placeTrail(const std::shared_ptr<NData::Account>& account) {
        API::FuturesTrailTradeParam p;
        p.contractId = kBtcWeek;
        p.price = "410";
        p.amount = "2";
        p.range = "0.015";
        run(std::make_shared<TASK::FuturesTrailTradeTask>(p, account));
        waitIdle();
    }

    // What an open list with a cancel per row is, for the lost answers below.
    struct OpenList {
        HWND window;
        const OrderListRows& rows;
        const char* cancelPath;
        const char* listPath;   // the load of the list asked for again after a lost answer
        const wchar_t* button;  // the cancel button, which holds the order's id
        const wchar_t* stateCell;
    };
    // Each lost answer of the loopback exchange to the cancel of the list's first order: the
    // row says the outcome is unknown (never that the cancel failed) and stays cancellable,
    // until the list loaded again shows the order open or gone; nothing is sent again.
    void cancelWithLostAnswers(const OpenList& list) {
        const OrderListRows& rows = list.rows;
        const std::wstring idle = text(rows, 0, list.stateCell);
        size_t sent = received(list.cancelPath).size();
        for (const Testing::LostAnswer& c : Testing::lostAnswers()) {
            SCOPED_TRACE(c.what);
            const std::wstring id = rows.cell(0, list.button)->GetUserData();
            const int shown = rows.shownRows();
            const auto gone = [&] { return rows.shownRows() < shown || rows.cell(0, list.button)->GetUserData() != id; };
            const size_t loads = received(list.listPath).size();
            std::optional<Testing::QuickTimeOut> quick;
            if (c.timesOut) quick.emplace();
            Testing::script(list.cancelPath, c.script);
            Testing::script(list.listPath, R"({"hold":"reload"})");
            click(list.window, rows.cell(0, list.button));
            ++sent;
            waitUntil([&] { return received(list.cancelPath).size() == sent; });
            if (quick) quick->end();
            std::vector<std::wstring> seen;
            waitUntil([&] {
                if (gone()) return c.carriedOut;  // the order push told first
                seen.push_back(text(rows, 0, list.stateCell));
                return seen.back() == API::kOutcomeUnknownText;
            });
            for (const std::wstring& t : seen) EXPECT_NE(t, L"撤销失败");
            if (!gone()) {
                EXPECT_EQ(rows.cell(0, list.stateCell)->GetToolTip(), API::kOutcomeUnknownText);
                EXPECT_TRUE(rows.cell(0, list.button)->IsEnabled()) << "the trader may cancel it again";
            }
            // The list was asked for again, and it tells.
            waitUntil([] { return Testing::release("reload") > 0; });
            if (c.carriedOut) {
                waitUntil(gone);
            } else {
                waitUntil([&] { return text(rows, 0, list.stateCell) == idle; });
                EXPECT_EQ(rows.cell(0, list.button)->GetUserData(), id);
                EXPECT_EQ(rows.cell(0, list.stateCell)->GetToolTip(), L"");
            }
            waitIdle();
            EXPECT_EQ(received(list.listPath).size(), loads + 1);
            EXPECT_EQ(received(list.cancelPath).size(), sent) << "nothing resent";
        }
    }
};

TEST_F(FuturesOrderListsTest, OpenOrdersFollowPushesIntoTheHistoryAndCancelOncePerClick) {
    // A buy at 50 and a sell at 900 both rest: the exchange's held book stays between them.
    auto account = trader();
    auto* pending = new Popup<UIFuturesOrderPendingList>();
    HWND hp = pending->open(L"UIFuturesOrderPendingList");
    auto* history = new Popup<UIFuturesOrderHistoryList>();
    history->open(L"UIFuturesOrderHistoryList", 440);
    Platform::TestLoop::advance(UIFuturesOrderHistoryList::kSetupDelayMs);
    waitIdle();
    const OrderListRows& open = pending->getRows();
    const OrderListRows& done = history->getRows();
    EXPECT_EQ(open.alertText(), L"暂无数据");
    waitForChannel("vq_info_future_btc_order");

    // Placed: the order push puts it in the open list.
    const std::string first = place(account, "1", "50", "2");
    const std::string second = place(account, "2", "900", "1");
    waitUntil([&] { return open.shownRows() == 2; });
    EXPECT_EQ(text(open, 0, L"label_type"), L"卖出开空") << "the newest order first";
    EXPECT_EQ(text(open, 1, L"label_amount"), L"2张");
    EXPECT_EQ(text(open, 1, L"label_price"), L"$50.00");
    EXPECT_EQ(text(open, 1, L"label_status"), L"等待成交");
    EXPECT_FALSE(open.cell(1, L"button_entrust")->IsVisible()) << "no deals to show yet";

    // Filled: it moves to the history, where a filled order offers its deals.
    const size_t historyRows = done.shownRows();
    Testing::SimEnvironment::sim().control("futures/fill", "{\"userId\":\"100001\",\"orderId\":\"" + first + "\"}");
    waitUntil([&] { return open.shownRows() == 1 && done.shownRows() == static_cast<int>(historyRows) + 1; });
    EXPECT_EQ(text(done, 0, L"label_status"), L"完全成交");
    EXPECT_EQ(static_cast<CLabelUI*>(done.cell(0, L"label_status"))->GetTextColor(), 0xFF068814u);
    EXPECT_TRUE(done.cell(0, L"button_operate")->IsVisible());

    // Cancelled: "撤销中..." at once, and the second click meets a button that is off.
    click(hp, open.cell(0, L"button_operate"));
    EXPECT_EQ(text(open, 0, L"label_status"), L"撤销中...");
    click(hp, open.cell(0, L"button_operate"));
    waitIdle();
    ASSERT_EQ(received("future/api/cancelorder.do").size(), 1u);
    EXPECT_EQ(lastFields("future/api/cancelorder.do")["orderId"], second);
    NData::FuturesOrderPendingManager::getInstance()->request("BTC", account);
    waitUntil([&] { return open.shownRows() == 0; });
    EXPECT_EQ(open.alertText(), L"暂无数据");
}

TEST_F(FuturesOrderListsTest, ARefusedCancelReadsFailedForASecondAndIsNeverSentAgainByItself) {
    auto account = trader();
    place(account, "1", "50", "1");
    auto* pending = new Popup<UIFuturesOrderPendingList>();
    HWND hp = pending->open(L"UIFuturesOrderPendingList");
    waitIdle();
    const OrderListRows& rows = pending->getRows();
    ASSERT_EQ(rows.shownRows(), 1);
    Testing::script("future/api/cancelorder.do", R"({"json":{"result":false,"errorCode":20015}})");
    click(hp, rows.cell(0, L"button_operate"));
    waitIdle();
    EXPECT_EQ(text(rows, 0, L"label_status"), L"撤销失败");
    Platform::TestLoop::advance(UIFuturesOrderPendingList::kCancelFailedShownMs);
    EXPECT_EQ(text(rows, 0, L"label_status"), L"等待成交");
    EXPECT_EQ(received("future/api/cancelorder.do").size(), 1u);
    // Cancellable again by hand.
    click(hp, rows.cell(0, L"button_operate"));
    waitIdle();
    EXPECT_EQ(received("future/api/cancelorder.do").size(), 2u);
}

TEST_F(FuturesOrderListsTest, ACancelWithoutAReadableAnswerShowsItsOutcomeUnknownUntilTheListTells) {
    auto account = trader();
    // The finished orders are held already: a cancelled order's push adds to them, and asks
    // for no load that would take the reload's place at the exchange.
    NData::FuturesOrderHistoryManager::getInstance()->request("BTC", account);
    waitIdle();
    place(account, "1", "50", "1");
    place(account, "1", "50", "1");
    placeTrail(account);
    placeTrail(account);
    auto* pending = new Popup<UIFuturesOrderPendingList>();
    HWND hp = pending->open(L"UIFuturesOrderPendingList");
    auto* trail = new Popup<UIFuturesOrderTrailPendingList>();
    HWND ht = trail->open(L"UIFuturesOrderTrailPendingList", 440);
    Platform::TestLoop::advance(UIFuturesTrailListBase::kFirstLoadMs);
    waitIdle();
    ASSERT_EQ(pending->getRows().shownRows(), 2);
    ASSERT_EQ(trail->getRows().shownRows(), 2);

    {
        SCOPED_TRACE("open orders");
        cancelWithLostAnswers(
            {hp, pending->getRows(), "future/api/cancelorder.do", "future/api/getorder.do", L"button_operate", L"label_status"});
    }
    {
        SCOPED_TRACE("open trail orders");
        cancelWithLostAnswers(
            {ht, trail->getRows(), "future/api/cancelTrack.do", "future/api/listTrack.do", L"btn_action", L"btn_action"});
    }
    // Hidden before the fixture destroys it, as a trader's tab switch would: a trail list
    // destroyed while shown is a fault of its own, mended apart from this.
    ::ShowWindow(ht, SW_HIDE);
    Platform::TestLoop::runUntilIdle();
}

// A batch of a cancel-all whose answer is lost may have cancelled its orders: they are not
// named as left open; those of the batches never sent are.
TEST_F(FuturesOrderListsTest, ACancelAllWhoseBatchAnswerIsLostNamesOnlyTheOrdersNeverSent) {
    auto account = trader();
    for (int i = 0; i < 21; ++i) place(account, "1", "50", "1");
    auto* container = new Popup<UIFuturesPendingContainer>();
    HWND h = container->open(L"UIFuturesPendingContainer");
    waitIdle();
    Testing::script("future/api/batchcancelorder.do", R"({"close":true})");
    click(h, find(h, L"cancel_all"));
    waitIdle();
    const auto batches = received("future/api/batchcancelorder.do");
    ASSERT_EQ(batches.size(), 1u) << "nothing after a lost answer";
    const std::wstring alert = find(h, L"cancel_all_alert")->GetText();
    EXPECT_EQ(alert.find(API::kOutcomeUnknownText), 0u) << Util::wideToAnsi(alert);
    EXPECT_EQ(alert.find(L"撤销失败"), std::wstring::npos);
    const std::string sentIds = form(batches[0].body)["orderId"];
    const auto ids = NData::FuturesOrderPendingManager::getInstance()->getOrders("BTC", account);
    ASSERT_EQ(ids->size(), 21);
    int named = 0;
    for (int i = 0; i < ids->size(); ++i) {
        const std::string id = ids->get(i)->orderId;
        const bool inAlert = alert.find(Util::ansiToWide(id)) != std::wstring::npos;
        const bool wasSent = ("," + sentIds + ",").find("," + id + ",") != std::string::npos;
        EXPECT_NE(inAlert, wasSent) << id;
        named += inAlert ? 1 : 0;
    }
    EXPECT_EQ(named, 1) << "twenty went in the lost batch, one never went";
    EXPECT_TRUE(find(h, L"cancel_all")->IsEnabled());
}

TEST_F(FuturesOrderListsTest, CancelAllSendsTheCoinsOpenOrdersInBatchesPerContract) {
    auto account = trader();
    for (int i = 0; i < 23; ++i) place(account, "1", "50", "1");
    place(account, "1", "50", "1", kBtcNext);
    place(account, "1", "0.5", "1", kLtcWeek);
    NData::FuturesOrderPendingManager::getInstance()->request("BTC", account);
    waitIdle();

    auto* container = new Popup<UIFuturesPendingContainer>();
    HWND h = container->open(L"UIFuturesPendingContainer");
    waitIdle();
    ASSERT_TRUE(find(h, L"cancel_all")->IsVisible());
    Testing::script("future/api/batchcancelorder.do", R"({"hold":"batch"})");
    click(h, find(h, L"cancel_all"));
    EXPECT_FALSE(find(h, L"cancel_all")->IsEnabled()) << "off while the batches go out";
    click(h, find(h, L"cancel_all"));
    waitUntil([] { return Testing::release("batch") == 1; });
    waitIdle();
    const auto batches = received("future/api/batchcancelorder.do");
    ASSERT_EQ(batches.size(), 3u) << "20 and 3 of this week's contract, 1 of next week's";
    std::vector<size_t> sizes;
    for (const auto& b : batches) {
        const std::string ids = form(b.body)["orderId"];
        sizes.push_back(std::count(ids.begin(), ids.end(), ',') + (ids.empty() ? 0 : 1));
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<size_t>{1, 3, 20}));
    for (const auto& b : batches) EXPECT_NE(form(b.body)["contractId"], kLtcWeek) << "only the frame's coin";
    EXPECT_TRUE(find(h, L"cancel_all")->IsEnabled());

    // Trail orders have no cancel-all.
    click(h, find(h, L"trail"));
    Platform::TestLoop::runUntilIdle();
    EXPECT_EQ(getOrderKindSelection()->getKind(), ORDER_KIND_FUTURES_TRAIL);
    EXPECT_FALSE(find(h, L"cancel_all")->IsVisible());
}

TEST_F(FuturesOrderListsTest, ContainersFollowTheOrderKindAndKeepTheirPanes) {
    trader();
    getOrderKindSelection()->selectKind(ORDER_KIND_TRAIL);  // a spot kind
    auto* container = new Popup<UIFuturesHistoryContainer>();
    HWND h = container->open(L"UIFuturesHistoryContainer");
    EXPECT_EQ(getOrderKindSelection()->getKind(), ORDER_KIND_FUTURES_NORMAL);
    EXPECT_TRUE(find<COptionUI>(h, L"normal")->IsSelected());
    OWindowImplBase* normalPane = container->getCurrentPane();
    getOrderKindSelection()->selectKind(ORDER_KIND_FUTURES_TRAIL);
    Platform::TestLoop::runUntilIdle();
    EXPECT_TRUE(find<COptionUI>(h, L"trail")->IsSelected());
    EXPECT_NE(container->getCurrentPane(), normalPane);
    click(h, find(h, L"normal"));
    EXPECT_EQ(container->getCurrentPane(), normalPane) << "made once, kept";
}

TEST_F(FuturesOrderListsTest, TheDetailWindowShowsTheDealsOfAFilledOrder) {
    auto account = trader();
    place(account, "1", "0", "3", kBtcWeek, true);
    auto* history = new Popup<UIFuturesOrderHistoryList>();
    HWND hh = history->open(L"UIFuturesOrderHistoryList");
    Platform::TestLoop::advance(UIFuturesOrderHistoryList::kSetupDelayMs);
    waitIdle();
    const OrderListRows& rows = history->getRows();
    ASSERT_GE(rows.shownRows(), 1);
    ASSERT_TRUE(rows.cell(0, L"button_operate")->IsVisible());
    click(hh, rows.cell(0, L"button_operate"));
    HWND d = Platform::Headless::findWindow(L"VelmorUIEntrustDetailWnd");
    ASSERT_NE(d, nullptr);
    waitIdle();
    UIEntrustDetailWnd* detail = history->getLastDetailWindow();
    ASSERT_EQ(detail->getList()->GetCount(), 1);
    CControlUI* deal = detail->getList()->GetItemAt(0);
    CPaintManagerUI* pm = detail->GetPaintManager();
    EXPECT_EQ(pm->FindSubControlByName(deal, L"label_amount")->GetText(), L"3");
    EXPECT_EQ(std::wstring(pm->FindSubControlByName(deal, L"lhi_deal_price")->GetText()).rfind(L"\u0E3F", 0), 0u);
    RECT rc{};
    ::GetWindowRect(d, &rc);
    EXPECT_GE(rc.bottom - rc.top, 1 * UIEntrustDetailWnd::kRowHeight + 100);

    // Closed while its load is on its way: the load ends without reaching it.
    Testing::script("future/api/entrustDetail.do", R"({"hold":"detail"})");
    click(hh, rows.cell(0, L"button_operate"));
    HWND second = Platform::Headless::findWindow(L"VelmorUIEntrustDetailWnd");
    ::DestroyWindow(second);
    Platform::TestLoop::runUntilIdle();
    EXPECT_EQ(history->getLastDetailWindow(), nullptr) << "no pointer to a closed window is handed out";
    Testing::release("detail");
    waitIdle();
}

TEST_F(FuturesOrderListsTest, TrailOrdersReloadWhileShownAndCancelOnce) {
    auto account = trader();
    placeTrail(account);
    auto* list = new Popup<UIFuturesOrderTrailPendingList>();
    HWND h = list->open(L"UIFuturesOrderTrailPendingList");
    EXPECT_EQ(list->getRows().alertText(), L"正在加载数据");
    Platform::TestLoop::advance(UIFuturesTrailListBase::kFirstLoadMs);
    waitIdle();
    const OrderListRows& rows = list->getRows();
    ASSERT_EQ(rows.shownRows(), 1);
    EXPECT_EQ(text(rows, 0, L"item_callbackrate"), L"1.5%");
    EXPECT_EQ(text(rows, 0, L"item_triggerprice"), L"$410.00");
    EXPECT_EQ(text(rows, 0, L"item_amount"), L"2张");

    const size_t loads = received("future/api/listTrack.do").size();
    Platform::TestLoop::advance(UIFuturesOrderTrailPendingList::kPeriodMs);
    waitIdle();
    EXPECT_EQ(received("future/api/listTrack.do").size(), loads + 1) << "reloaded every 3 s while shown";

    click(h, rows.cell(0, L"btn_action"));
    click(h, rows.cell(0, L"btn_action"));
    waitIdle();
    EXPECT_EQ(received("future/api/cancelTrack.do").size(), 1u);

    ::ShowWindow(h, SW_HIDE);
    Platform::TestLoop::runUntilIdle();
    const size_t hiddenLoads = received("future/api/listTrack.do").size();
    Platform::TestLoop::advance(3 * UIFuturesOrderTrailPendingList::kPeriodMs);
    waitIdle();
    EXPECT_EQ(received("future/api/listTrack.do").size(), hiddenLoads) << "hidden, it loads nothing";
}

}  // namespace
