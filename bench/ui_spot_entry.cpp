// Spot order entry on the headless display, on the loop's virtual time, with a logged-in
// account (no exchange: nothing here sends):
//   - a keystroke in the price edit of the buy limit panel, cleaned, read by the editor,
//     the other edits and the slider updated and the window repainted (target: 1 ms);
//   - switching the order kind of the sell page between limit and TWAP, the window resized
//     and repainted (target: 10 ms);
//   - opening the spot order window: created, shown, its page built and painted, then
//     destroyed outside the timing (target: 30 ms).

#include <benchmark/benchmark.h>

#include "model/AccountNamedObject.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/AccountSettingsManager.h"
#include "model/CoinList.h"
#include "model/CookieStore.h"
#include "model/FrameManager.h"
#include "model/TickerList.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/win32/Input.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/WindowHost.h"
#include "spot/SpotAccountManager.h"
#include "ui/spot/SpotOrderTradeWnd.h"
#include "ui/spot/UISpotOrderTrade.h"

using namespace Velmor;
using Velmor::Platform::TestLoop;

namespace {

void setUpModel() {
    static bool done = false;
    if (done) return;
    done = true;
    Platform::MessageLoopClock::useVirtualTime(1000000);
    CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + L"skin").c_str());
    CPaintManagerUI::SetResourceZip(L"skin.zip");
    NData::CoinList::getInstance();
    NData::TickerList::getInstance()->find("cn.BTC")->last = 4000;
    NData::SpotAccountManager::getInstance();
    NData::FrameManager::getInstance()->addFrame("frame0", nullptr);
    auto* manager = NData::AccountManager::getInstance();
    manager->login("cn", "bench-trader", false, std::make_shared<API::CookieStore>());
    auto account = NData::AccountList::getInstance()->get(NData::makeAccountKey("cn", "bench-trader"));
    NData::AccountSettingsManager::getInstance()->setSettingFlags(account->getName(), 1 << 6);
    manager->setCurrentAccount(account);
    TestLoop::runUntilIdle();
}

struct OpenWindow {
    SpotOrderTradeWnd* window = nullptr;
    HWND hwnd = nullptr;
    OpenWindow() {
        window = new SpotOrderTradeWnd("frame0");
        hwnd = window->Create(nullptr, L"SpotOrderTradeWnd", 0x96C80000, 0, 100, 100, 272, 336);
        ShowWindow(hwnd, SW_SHOW);
        TestLoop::runUntilIdle();
        UpdateWindow(hwnd);
    }
    ~OpenWindow() {
        DestroyWindow(hwnd);
        TestLoop::runUntilIdle();
    }
    CControlUI* find(const wchar_t* name) { return window->getCurrentPage()->FindSubControl(name); }
    // A click as the user gives it, which also starts typing in an edit.
    void click(CControlUI* control) {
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

void BM_KeystrokeToRepaintedTexts(benchmark::State& state) {
    setUpModel();
    OpenWindow w;
    auto* price = dynamic_cast<CEditUI*>(w.find(L"txt_price"));
    auto* amount = dynamic_cast<CEditUI*>(w.find(L"txt_amount"));
    if (!price || !amount) return state.SkipWithError("no limit panel");
    w.click(amount);
    Platform::Input::key('1', true, false, L'1');
    Platform::Input::key('1', false);
    w.click(price);
    // The path measured is the real one: the keystroke reaches the edit, the editor derives
    // the total, and the total's edit shows it.
    Platform::Input::key('7', true, false, L'7');
    Platform::Input::key('7', false);
    TestLoop::runUntilIdle();
    if (price->GetText() != L"7" || w.find(L"txt_reckon")->GetText() != L"7")
        return state.SkipWithError("the keystroke did not reach the form");
    int i = 1;
    for (auto _ : state) {
        // Type a digit, then take it back, so the price stays short and keeps changing.
        const bool back = (i++ % 2) == 1;
        Platform::Input::key(back ? VK_BACK : '7', true, false, back ? 0 : L'7');
        Platform::Input::key(back ? VK_BACK : '7', false);
        TestLoop::runUntilIdle();
        UpdateWindow(w.hwnd);
    }
}
BENCHMARK(BM_KeystrokeToRepaintedTexts)->Unit(benchmark::kMicrosecond);

void BM_SwitchSellKind(benchmark::State& state) {
    setUpModel();
    OpenWindow w;
    auto* sell = dynamic_cast<COptionUI*>(w.window->GetPaintManager()->FindControl(L"tab_sell"));
    if (!sell) return state.SkipWithError("no sell tab");
    sell->Selected(true);
    TestLoop::runUntilIdle();
    auto* combo = dynamic_cast<CComboUI*>(w.find(L"type"));
    if (!combo) return state.SkipWithError("no kind combo");
    combo->SelectItem(6, false);
    TestLoop::runUntilIdle();
    if (w.window->getCurrentPage()->getCurrentPanel()->GetName() != L"UISpotOrderSellTWAP")
        return state.SkipWithError("the kind did not switch");
    int i = 1;
    for (auto _ : state) {
        combo->SelectItem((i++ % 2) == 0 ? 6 : 0, false);  // TWAP, then limit
        TestLoop::runUntilIdle();
        UpdateWindow(w.hwnd);
    }
}
BENCHMARK(BM_SwitchSellKind)->Unit(benchmark::kMicrosecond);

void BM_OpenSpotOrderWindow(benchmark::State& state) {
    setUpModel();
    for (auto _ : state) {
        auto* w = new OpenWindow;
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenSpotOrderWindow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
