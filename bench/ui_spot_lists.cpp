// The spot trade panel's lists and account bar on the headless back end:
//   ThousandOpenOrdersFilled       a load of 1,000 open orders handed to the model (the list
//                                  emptied, then the orders added one by one, each redrawing
//                                  the rows) and the paint that follows;
//   PushedOrderToRepaintedRow      one pushed change of a shown open order to its row painted;
//   ScrollOnePage                  a page of rows scrolled and painted;
//   BalanceToRepaintedAccountBar   a change of the current account's balances to the account
//                                  bar painted.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "model/Account.h"
#include "model/Account2Maps.h"
#include "model/AccountList.h"
#include "model/CoinList.h"
#include "model/ExchangeList.h"
#include "model/FrameManager.h"
#include "platform/dui/UIlib.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/WindowHost.h"
#include "rest/requests/SpotOrder.h"
#include "spot/SpotAccountManager.h"
#include "spot/SpotOrderPendingManager.h"
#include "ui/spot/UIAccountBar.h"
#include "ui/spot/UISpotOrderPendingList.h"

using namespace Velmor;
using Velmor::Platform::TestLoop;

namespace {

class BenchHost : public WindowImplBase {
protected:
    LPCTSTR GetWindowClassName() const override { return L"VelmorBenchHost"; }
    CDuiString GetSkinFolder() override { return L""; }
    CDuiString GetSkinFile() override { return L"<Window><Container bkcolor=\"#FFFFFFFF\"/></Window>"; }
};

std::shared_ptr<NData::SpotOrder> openOrder(int id, int variant) {
    auto o = std::make_shared<NData::SpotOrder>();
    o->orderId = std::to_wstring(id);
    o->type = id % 2 ? L"buy" : L"sell";
    o->amountValue = 1 + (id % 7) * 0.25;
    o->dealAmountValue = (variant % 3) * 0.125;
    o->rateValue = 25000 + id;
    o->amount = std::to_wstring(o->amountValue);
    o->dealAmount = std::to_wstring(o->dealAmountValue);
    o->rate = std::to_wstring(25000 + id);
    o->avgRate = o->rate;
    o->status = o->dealAmountValue > 0 ? L"1" : L"0";
    o->createDate = L"2026-03-01 08:00:00";
    o->updateDisplayTexts(std::wstring(L"\u00A5"));
    o->statusLabel = o->dealAmountValue > 0 ? L"部分成交" : L"未成交";
    return o;
}

// The panes on a host window, an account of "cn" current (not logged in: nothing is loaded
// from an exchange), the frame on "cn.BTC".
struct Panel {
    BenchHost host;
    UISpotOrderPendingList* list = nullptr;
    UIAccountBar* bar = nullptr;
    std::shared_ptr<NData::Account> account;
    Panel() {
        Platform::MessageLoopClock::useVirtualTime(1000000);
        CPaintManagerUI::SetResourceZip(L"");
        CPaintManagerUI::SetResourcePath(L"" VELMOR_SKIN_DIR);
        NData::ExchangeList::getInstance();
        NData::CoinList::getInstance();
        NData::SpotOrderPendingManager::getInstance();
        NData::SpotAccountManager::getInstance();
        account = std::make_shared<NData::Account>("bench", "cn");
        NData::AccountList::getInstance()->add(account);
        NData::AccountList::getInstance()->setCurrentIndex(NData::AccountList::getInstance()->indexOf(account));
        NData::FrameManager::getInstance()->addFrame("frame0", nullptr)->setCoinKey("cn.BTC");
        host.Create(nullptr, L"Host", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1140, 200);
        bar = new UIAccountBar("frame0");
        bar->Create(host.GetHWND(), L"UIAccountBar", WS_CHILD | WS_VISIBLE, 0, 0, 0, 1087, 26);
        list = new UISpotOrderPendingList("frame0");
        list->Create(host.GetHWND(), L"UISpotOrderPendingList", WS_CHILD | WS_VISIBLE, 0, 0, 26, 1000, 142);
        TestLoop::runUntilIdle();
    }
    // A load of n orders as the list task hands it over.
    void load(int n, int variant) {
        auto page = std::make_shared<NData::SpotOrderList>();
        for (int i = 0; i < n; ++i) page->add(openOrder(i + 1, variant));
        NData::SpotOrderPendingManager::getInstance()->onOrdersLoaded(account, 1, page);
    }
};

Panel& panel() {
    static Panel* p = new Panel;
    return *p;
}

void ThousandOpenOrdersFilled(benchmark::State& state) {
    Panel& p = panel();
    int variant = 0;
    for (auto _ : state) {
        p.load(1000, ++variant);
        TestLoop::runUntilIdle();
    }
    if (p.list->getRows().shownRows() != 20) state.SkipWithError("the list does not show twenty rows");
}
BENCHMARK(ThousandOpenOrdersFilled)->Unit(benchmark::kMillisecond);

void PushedOrderToRepaintedRow(benchmark::State& state) {
    Panel& p = panel();
    p.load(1000, 0);
    TestLoop::runUntilIdle();
    auto* manager = NData::SpotOrderPendingManager::getInstance();
    int variant = 0;
    for (auto _ : state) {
        // The push of a fill of the third order (in place: its status changes).
        manager->putOrder(p.account, "BTC", openOrder(3, ++variant));
        TestLoop::runUntilIdle();
    }
    if (p.list->getRows().cell(2, L"label_status")->GetText().empty()) state.SkipWithError("the row shows no status");
}
BENCHMARK(PushedOrderToRepaintedRow)->Unit(benchmark::kMicrosecond);

void ScrollOnePage(benchmark::State& state) {
    Panel& p = panel();
    p.load(1000, 0);
    TestLoop::runUntilIdle();
    CListUI* list = p.list->getRows().list();
    bool down = true;
    for (auto _ : state) {
        if (down) list->PageDown();
        else list->PageUp();
        // At either end the scroll turns round: every step moves a page.
        if (list->GetScrollPos().cy >= list->GetScrollRange().cy) down = false;
        if (list->GetScrollPos().cy <= 0) down = true;
        TestLoop::runUntilIdle();
    }
    if (list->GetScrollRange().cy <= 0) state.SkipWithError("the list does not scroll");
}
BENCHMARK(ScrollOnePage)->Unit(benchmark::kMicrosecond);

void BalanceToRepaintedAccountBar(benchmark::State& state) {
    Panel& p = panel();
    auto spot = NData::SpotAccountManager::getInstance()->getSpotAccount(p.account);
    auto* assets = NData::Account2SpotAccount::getInstance();
    double cash = 1000;
    for (auto _ : state) {
        spot->cash.available = (cash += 0.5);
        spot->total = spot->net = cash;
        spot->formatTexts();
        assets->replaced.notify(assets, p.account->getName());
        TestLoop::runUntilIdle();
    }
}
BENCHMARK(BalanceToRepaintedAccountBar)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
