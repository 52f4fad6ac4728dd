// The futures windows on the headless display, on the loop's virtual time, with a logged-in
// account of "com" (no exchange: nothing here sends or loads):
//   PositionsRevaluedByTicker      a ticker of the frame's contract revaluing the account's 40
//                                  positions, to the position list repainted (target: 1 ms);
//   KeystrokeToRepaintedTexts      a keystroke in the order window's amount edit, cleaned,
//                                  read by the editor, the texts derived from it updated and
//                                  the window repainted (target: 1 ms);
//   OpenFuturesOrderWindow         the order window created, shown, its pane built and
//                                  painted, then destroyed outside the timing (target: 30 ms);
//   ThousandFuturesOrdersFilled    a load of 1,000 open orders handed to the model and the
//                                  open-order list's rows filled and painted (target: 30 ms);
//   PushedFuturesOrderToRepaintedRow
//                                  one pushed change of a shown open order to its row painted
//                                  (target: 1 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "futures/FuturesAccountManager.h"
#include "futures/FuturesOrder.h"
#include "futures/FuturesOrderPendingManager.h"
#include "futures/FuturesPositionManager.h"
#include "futures/FuturesRecordDecoders.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/AccountSettingsManager.h"
#include "model/CoinList.h"
#include "model/CookieStore.h"
#include "model/FrameManager.h"
#include "model/FuturesAccountList.h"
#include "model/TickerList.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/UIlib.h"
#include "platform/win32/Input.h"
#include "platform/win32/MessageLoopClock.h"
#include "rest/requests/FuturesRequests.h"
#include "store/PropertyManager.h"
#include "ui/futures/FuturesTradeWnd.h"
#include "ui/futures/UIFuturesHoldPositionList.h"
#include "ui/futures/UIFuturesOrderPendingList.h"
#include "ui/futures/UIFuturesTradeEdit.h"
#include "ui/spot/OrderKindSelection.h"

using namespace Velmor;
using Velmor::Platform::TestLoop;

namespace {

// Parallel to kContractTypes: entry i of one belongs to entry i of the other. The coin keys used
// in Setup carry the same digits as these ids (0926, 1003, 1226), so a changed id needs its key
// changed too.
const char* const kBtcContracts[] = {"2014092603401", "2014100303402", "2014122603403"};
const char* const kContractTypes[] = {"this_week", "next_week", "quarter"};

NData::FuturesCoinSymbol btcContracts() {
    NData::FuturesCoinSymbol list;
    for (int i = 0; i < 3; ++i) {
        NData::FuturesCoinSymbolItem item;
        item.assign(kBtcContracts[i], kContractTypes[i]);
        list.add(item);
    }
    return list;
}

// One element of a holding reply: both sides of a contract held.
std::string holdingElement(const std::string& contractId, int longs, int shorts) {
    // Only the contract and the two amounts vary. Each side's available amount equals its amount,
    // so nothing of a position is tied up. The contract id goes into the JSON unquoted, as a
    // number, and must therefore consist of digits.
    const std::string l = std::to_string(longs), s = std::to_string(shorts);
    return R"({"positionid":1234567,"contractId":)" + contractId + R"(,"create_date":1411000000000,)" +
           R"("fixed_balance":0.5,"lever_rate":10,"status":1,"symbol":0,"unit_amount":100,"buy_amount":)" + l +
           R"(,"buy_available_amount":)" + l + R"(,"buy_bond":0.1234,"buy_price_avg":501.25,"buy_price_cost":500.5,)" +
           R"("buy_profit":0.0123,"buy_profit_rate":12.5,"buy_profit_real":0.00123,"buy_unprofit_real":0.0211,)" +
           R"("sell_amount":)" + s + R"(,"sell_available_amount":)" + s +
           R"(,"sell_bond":0.2,"sell_price_avg":510.75,"sell_price_cost":511,)" +
           R"("sell_profit":-0.01,"sell_profit_rate":-3.5,"sell_profit_real":-0.002,"sell_unprofit_real":-0.03})";
}

// A holding reply of 40 BTC positions (20 contracts' entries, both sides each).
std::shared_ptr<NData::FuturesPositionList> fortyPositions() {
    std::string body = R"({"result":true,"holding":[)";
    // Amounts run from 1 long and 2 short (i = 0) to 20 long and 21 short (i = 19), so no side is
    // ever zero and 20 entries give 40 positions. With i % 3 the first two contracts get 7 entries
    // each and the third gets 6.
    for (int i = 0; i < 20; ++i) body += (i ? "," : "") + holdingElement(kBtcContracts[i % 3], 1 + i, 2 + i);
    body += "]}";
    // The cast is unchecked: it relies on the futures record decoders, which Setup registers
    // before it calls this function, to have built the list.
    return std::static_pointer_cast<NData::FuturesPositionList>(API::FuturesPositionRequest::decode(body, "BTC")->positions);
}

// Builds an order purely from its arguments, so the same pair gives the same order. The parity of
// variant decides the fill: id 998 with variant 1 is contract index 2, type 3, amount 5, price
// 409.98, with 1 dealt at that price and status 1; with variant 2 nothing is dealt and average
// price and status are 0. The amount is at least 1, so the dealt part never exceeds it.
std::shared_ptr<NData::FuturesOrder> openOrder(int id, int variant) {
    auto o = std::make_shared<NData::FuturesOrder>();
    o->orderId = std::to_string(id);
    o->contractId = kBtcContracts[id % 3];
    o->symbol = 0;
    o->type = 1 + id % 4;
    o->amount = 1 + id % 7;
    o->dealAmount = variant % 2;
    o->price = 400 + id * 0.01;
    o->priceAvg = o->dealAmount ? o->price : 0;
    o->leverRate = 10;
    o->unitAmount = 100;
    o->status = o->dealAmount ? 1 : 0;
    o->systemType = 0;
    o->createdDate = "1411000000000";
    // Comes last because the display texts have to reflect the fields set above.
    o->updateTexts();
    return o;
}

// The skin is given as inline XML, a bare white container, so the host needs no skin file of its
// own and adds next to nothing to the painting of the lists inside it.
class BenchHost : public WindowImplBase {
protected:
    LPCTSTR GetWindowClassName() const override { return L"VelmorBenchHost"; }
    CDuiString GetSkinFolder() override { return L""; }
    CDuiString GetSkinFile() override { return L"<Window><Container bkcolor=\"#FFFFFFFF\"/></Window>"; }
};

// The data layer of one current, logged-in account of "com" with its futures opened, the
// frame on the BTC this-week contract, a host window that holds the lists.
struct Setup {
    BenchHost host;
    std::shared_ptr<NData::Account> account;
    UIFuturesHoldPositionList* positions = nullptr;
    UIFuturesOrderPendingList* orders = nullptr;

    Setup() {
        // Virtual time is switched on before any singleton or window exists, so that none of them
        // starts on the real clock.
        Platform::MessageLoopClock::useVirtualTime(1000000);
        CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + L"skin").c_str());
        CPaintManagerUI::SetResourceZip(L"skin.zip");
        NData::PropertyManager::getInstance();
        // Has to precede fortyPositions(), whose reply is decoded through these decoders.
        API::updateTradingRecordDecoders(&NData::putFuturesRecordDecoders);
        NData::CoinList& coins = *NData::CoinList::getInstance();
        // The contracts are entered before the ticker list is searched for their keys; a key
        // without a ticker is skipped below.
        coins.updateBtcFuturesContracts(btcContracts());
        NData::TickerList& tickers = *NData::TickerList::getInstance();
        for (const char* key : {"com.BTC0926", "com.BTC1003", "com.BTC1226"}) {
            auto t = tickers.find(key);
            if (!t) continue;
            t->last = 500;
            t->limitHigh = 520;
            t->limitLow = 480;
        }
        // Called only to bring the managers into existence before an account logs in and becomes
        // current; the results are not needed.
        NData::FuturesAccountList::getInstance();
        NData::FuturesAccountManager::getInstance();
        NData::FuturesPositionManager::getInstance();
        NData::FuturesOrderPendingManager::getInstance();
        // The frame's name links the parts: both lists and the order window are created with
        // "frame0" and so belong to this contract.
        NData::FrameManager::getInstance()->addFrame("frame0", nullptr)->setCoinKey("com.BTC0926");
        auto* manager = NData::AccountManager::getInstance();
        manager->login("com", "bench-futures", false, std::make_shared<API::CookieStore>());
        account = NData::AccountList::getInstance()->get(NData::makeAccountKey("com", "bench-futures"));
        NData::AccountSettingsManager::getInstance()->setFuturesEnabled(account->getName(), true);
        manager->setCurrentAccount(account);
        // The decoded reply is handed straight to the manager in place of a request, for the
        // account made current just before.
        NData::FuturesPositionManager::getInstance()->onPositionsLoaded("BTC", account, fortyPositions());
        // The host comes first because its handle is the parent of both lists. They are stacked
        // without overlap, at 0 to 290 and 300 to 590 of its 600 pixels, so both can be painted.
        host.Create(nullptr, L"Host", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1140, 600);
        positions = new UIFuturesHoldPositionList("frame0");
        positions->Create(host.GetHWND(), L"UIFuturesHoldPositionList", WS_CHILD | WS_VISIBLE, 0, 0, 0, 1100, 290);
        orders = new UIFuturesOrderPendingList("frame0");
        orders->Create(host.GetHWND(), L"UIFuturesOrderPendingList", WS_CHILD | WS_VISIBLE, 0, 0, 300, 1100, 290);
        TestLoop::runUntilIdle();
    }
    // Order ids run from 1 to n. The page enters the manager as a finished load would; nothing is
    // repainted until the caller runs the loop.
    void loadOrders(int n, int variant) {
        auto page = std::make_shared<NData::FuturesOrderList>();
        for (int i = 0; i < n; ++i) page->add(openOrder(i + 1, variant));
        NData::FuturesOrderPendingManager::getInstance()->onOrdersLoaded("BTC", page, account);
    }
};

// Built on the first call, outside the timed loops, and shared by all benchmarks here, so orders
// and prices left by one are still there for the next. It is deliberately never deleted, which
// keeps its windows out of static destruction at exit.
Setup& setup() {
    static Setup* s = new Setup;
    return *s;
}

void PositionsRevaluedByTicker(benchmark::State& state) {
    Setup& s = setup();
    NData::TickerList& tickers = *NData::TickerList::getInstance();
    std::shared_ptr<NData::Ticker> ticker = tickers.find("com.BTC0926");
    const int index = tickers.indexOf(ticker);
    TestLoop::runUntilIdle();
    // Guards against a fast but meaningless figure: with fewer rows on show, the repaint would be
    // smaller than the one meant to be measured.
    if (s.positions->getRows().shownRows() < 20) return state.SkipWithError("the list does not show the positions");
    // The control is looked up once and read again after the loop, so the check relies on the list
    // reusing its row controls.
    CControlUI* profit = s.positions->getRows().cell(0, L"label_profit");
    const std::wstring before = profit ? std::wstring(profit->GetText()) : std::wstring();
    double price = 500;
    for (auto _ : state) {
        // The price rises by 0.5 per pass (500.5, 501, ...) and never repeats within a run, so
        // each pass brings a real change. The ticker object is shared with the list; set() is what
        // delivers the change.
        ticker->last = (price += 0.5);
        tickers.set(index, ticker);  // as a pushed ticker is delivered
        TestLoop::runUntilIdle();
        // Forces any painting still pending, so that its cost falls within this iteration and not
        // the next.
        UpdateWindow(s.host.GetHWND());
    }
    if (profit && profit->GetText() == before) state.SkipWithError("the rows did not follow the ticker");
}
BENCHMARK(PositionsRevaluedByTicker)->Unit(benchmark::kMicrosecond);

// Owns one order window for its scope. If creation fails, both pointers stay null and the
// destructor destroys nothing, so users check window or hwnd before calling pane() or click().
struct OpenOrderWindow {
    FuturesTradeWnd* window = nullptr;
    HWND hwnd = nullptr;
    OpenOrderWindow() {
        window = FuturesTradeWnd::create(nullptr, "frame0");
        if (!window) return;
        window->showWindowAt(100, 100);
        TestLoop::runUntilIdle();
        hwnd = window->GetHWND();
        UpdateWindow(hwnd);
    }
    ~OpenOrderWindow() {
        if (hwnd) DestroyWindow(hwnd);
        // Works off the messages left by the destruction, so they do not run into the next
        // measurement.
        TestLoop::runUntilIdle();
    }
    // Searches only below the current pane, so a name used in several panes gives the visible one.
    // Returns null if the pane has no such control.
    CControlUI* pane(const wchar_t* name) {
        return window->GetPaintManager()->FindSubControlByName(window->getCurrentPane(), name);
    }
    // A click as the user gives it, which also starts typing in an edit.
    void click(CControlUI* control) {
        // DuiLib assigns control positions while painting, so pending painting is done before the
        // position is read. That position is in client coordinates and the simulated mouse takes
        // screen coordinates, hence the conversion.
        UpdateWindow(hwnd);
        const RECT& rc = control->GetPos();
        POINT p{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        ClientToScreen(hwnd, &p);
        Platform::Input::mouseMove(p);
        Platform::Input::mouseButton(Platform::Input::Left, true, p);
        Platform::Input::mouseButton(Platform::Input::Left, false, p);
        TestLoop::runUntilIdle();
    }
};

void KeystrokeToRepaintedTexts(benchmark::State& state) {
    setup();
    // Selected before the window is created, so that it opens with the normal pane, where the
    // controls below are looked up.
    getOrderKindSelection()->selectKind(ORDER_KIND_FUTURES_NORMAL);
    OpenOrderWindow w;
    if (!w.window) return state.SkipWithError("no order window");
    // The cast gives null both for a missing control and for one that is not an edit; the check
    // below covers both.
    auto* amount = dynamic_cast<CEditUI*>(w.pane(L"amount"));
    CControlUI* equal = w.pane(L"equal");
    if (!amount || !equal) return state.SkipWithError("no normal pane");
    w.click(amount);
    Platform::Input::key('7', true, false, L'7');
    Platform::Input::key('7', false);
    TestLoop::runUntilIdle();
    // Reference text for an amount of 7, compared in the loop after each backspace.
    const std::wstring seven = equal->GetText();
    if (amount->GetText() != L"7") return state.SkipWithError("the keystroke did not reach the form");
    // The edit already holds "7", so counting starts at 1 to make the first pass a backspace. The
    // amount then alternates between empty and "7", and even a run of a single pass is checked.
    int i = 1;
    bool followed = true;
    for (auto _ : state) {
        // Type a digit, then take it back, so the amount stays short and keeps changing.
        const bool back = (i++ % 2) == 1;
        Platform::Input::key(back ? VK_BACK : '7', true, false, back ? 0 : L'7');
        Platform::Input::key(back ? VK_BACK : '7', false);
        TestLoop::runUntilIdle();
        UpdateWindow(w.hwnd);
        // With the 7 removed, the derived text must differ from the one for 7; passes that type
        // the digit are not compared.
        if (back && equal->GetText() == seven) followed = false;
    }
    if (!followed) state.SkipWithError("the derived amount did not follow the keystrokes");
}
BENCHMARK(KeystrokeToRepaintedTexts)->Unit(benchmark::kMicrosecond);

void OpenFuturesOrderWindow(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        // Allocated on the heap so that the delete can be placed inside the pause; a local object
        // would be destroyed at the end of the pass, within the timing. The constructor does all
        // the measured work, up to the first paint.
        auto* w = new OpenOrderWindow;
        state.PauseTiming();
        // Read before the delete, after which the handle is no longer valid.
        const bool shown = w->hwnd && IsWindowVisible(w->hwnd);
        delete w;
        state.ResumeTiming();
        if (!shown) return state.SkipWithError("the window did not show");
    }
}
BENCHMARK(OpenFuturesOrderWindow)->Unit(benchmark::kMillisecond);

void ThousandFuturesOrdersFilled(benchmark::State& state) {
    Setup& s = setup();
    int variant = 0;
    for (auto _ : state) {
        // The growing variant switches every order between partly filled and unfilled, so each
        // load differs from the one before it and the rows have new content to show.
        s.loadOrders(1000, ++variant);
        TestLoop::runUntilIdle();
        UpdateWindow(s.host.GetHWND());
    }
    // The model holds 1,000 orders while the list is expected to show exactly twenty, so the
    // figure covers a full load but only one screen of rows.
    if (s.orders->getRows().shownRows() != 20) state.SkipWithError("the list does not show twenty rows");
}
BENCHMARK(ThousandFuturesOrdersFilled)->Unit(benchmark::kMillisecond);

void PushedFuturesOrderToRepaintedRow(benchmark::State& state) {
    Setup& s = setup();
    // Starts with all orders unfilled, so the first push, variant 1, is a visible change; later
    // pushes alternate between 1 and 0 dealt.
    s.loadOrders(1000, 0);
    TestLoop::runUntilIdle();
    auto* manager = NData::FuturesOrderPendingManager::getInstance();
    int variant = 0;
    for (auto _ : state) {
        // A partial fill of the third order pushed: its record is replaced in place.
        manager->onOrderPushed(s.account->getName(), true, openOrder(998, ++variant));
        TestLoop::runUntilIdle();
        UpdateWindow(s.host.GetHWND());
    }
    // Row 2 is the pushed order because the highest ids are shown first: 1000, 999, 998.
    if (s.orders->getRows().cell(2, L"label_status")->GetText().empty()) state.SkipWithError("the row shows no status");
}
BENCHMARK(PushedFuturesOrderToRepaintedRow)->Unit(benchmark::kMicrosecond);

}  // namespace

// The generated main prepares nothing for the windows, which is why each benchmark calls setup()
// itself and can also be run alone.
BENCHMARK_MAIN();
