// The main window made as small as it goes on the headless back end, with a "com" contract as
// its coin and a "com" account logged in, so that the account bar is the futures one: at its
// minimum size every control of the title band and of that bar still shows whole, in cross and
// in fixed margin mode (at the spot bar's width the cross figures from 未实现盈亏 on were drawn
// under 自动追加保证金 and 转账, and the fixed bar's info button under 自动追加保证金). The
// pictures stay in the test's home (main-frame-smallest-futures-cross.png and -fixed.png).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "app/CMainFrameWnd.h"
#include "futures/FuturesAccount.h"
#include "model/AccountSettingsManager.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/dui/UITestSupport.h"
#include "platform/win32/WindowHost.h"
#include "ui/futures/FuturesTradeWnd.h"
#include "ui/futures/FuturesWindows.h"
#include "ui/spot/SpotOrderTradeWnd.h"
#include "ui/spot/UITradePanel.h"

#include "FuturesUiFixture.h"
#include "tests/support/TestHome.h"

using namespace Velmor;
using namespace FuturesUiTest;

namespace {

class MainFrameSmallestFuturesTest : public FuturesUiFixture {
protected:
    void SetUp() override {
        FuturesUiFixture::SetUp();
        Application::setProcessEnder([](int) {});
    }
    void TearDown() override {
        if (::IsWindow(mainWindow)) ::DestroyWindow(mainWindow);
        waitIdle();
        CMainFrameWnd::setFactories(MainFrameFactories());
        // The main window took its frame with it: the other tests' windows want one.
        NData::FrameManager::getInstance()->addFrame("frame0", nullptr);
        FuturesUiFixture::TearDown();
    }
    void openMainWindow() {
        MainFrameFactories factories;
        factories.tradePanel = [](const std::string& frameName) -> MainFrameTradePanel* {
            return FuturesWindows::createTradePanel(frameName);
        };
        factories.spotOrderWindow = [](const std::string& frameName) -> CWindowWnd* {
            return new SpotOrderTradeWnd(frameName);
        };
        factories.futuresTradeWindow = [](const std::string& frameName) -> CWindowWnd* {
            return new FuturesTradeWnd(frameName);
        };
        CMainFrameWnd::setFactories(factories);
        CMainFrameWnd* main = CMainFrameWnd::getInstance();
        ASSERT_NE(main, nullptr);
        Platform::TestLoop::advance(CMainFrameWnd::kStageCount * CMainFrameWnd::kStageDelayMs);
        ASSERT_TRUE(main->isReady());
        mainWindow = main->GetHWND();
        ::MoveWindow(mainWindow, 0, 0, 1200, 800, TRUE);
        ::ShowWindow(mainWindow, SW_SHOW);
        settle();
    }
    static void settle() {
        waitIdle();
        Platform::TestLoop::advance(100);
        waitIdle();
    }

    static std::wstring className(HWND h) {
        wchar_t name[64] = {};
        ::GetClassNameW(h, name, 63);
        return name;
    }
    static RECT screenRect(HWND h) {
        RECT rc{};
        ::GetWindowRect(h, &rc);
        return rc;
    }
    // The visible windows of a class under the main window.
    std::vector<HWND> shown(const wchar_t* windowClass) const {
        std::vector<HWND> out, todo{mainWindow};
        while (!todo.empty()) {
            const HWND h = todo.back();
            todo.pop_back();
            for (HWND child : Platform::childWindows(h)) {
                if (!::IsWindowVisible(child)) continue;
                if (className(child) == windowClass) out.push_back(child);
                todo.push_back(child);
            }
        }
        return out;
    }
    // Every visible control of a window that is cut: narrower than its fixed width, or
    // reaching out of the box that holds it (where it would be drawn over the controls after
    // that box), of the window or of the main window. Named by name, else by text.
    std::vector<std::wstring> cutControls(HWND h) const {
        std::vector<std::wstring> cut;
        CPaintManagerUI* pm = CPaintManagerUI::FromWindow(h);
        if (!pm || !pm->GetRoot()) return {L"<no controls>"};
        const RECT window = screenRect(h), frame = screenRect(mainWindow);
        std::vector<CControlUI*> todo{pm->GetRoot()};
        while (!todo.empty()) {
            CControlUI* c = todo.back();
            todo.pop_back();
            if (!c->IsVisible()) continue;
            const RECT r = c->GetPos();
            const bool named = !c->GetName().empty() || !c->GetText().empty();
            const bool whole = c->GetFixedWidth() <= 0 || r.right - r.left >= c->GetFixedWidth();
            const bool inBox = !c->GetParent() || r.right <= c->GetParent()->GetPos().right;
            const bool inside = inBox && r.right <= window.right - window.left && window.left + r.right <= frame.right &&
                                window.top + r.bottom <= frame.bottom;
            if (named && (!whole || !inside)) cut.push_back(c->GetName().empty() ? c->GetText() : c->GetName());
            if (auto* box = static_cast<CContainerUI*>(c->GetInterface(L"Container")))
                for (int i = 0; i < box->GetCount(); ++i) todo.push_back(box->GetItemAt(i));
        }
        return cut;
    }

    HWND mainWindow = nullptr;
};

TEST_F(MainFrameSmallestFuturesTest, TheFuturesAccountBarShowsEveryControlAtTheSmallestSize) {
    const struct {
        int mode;
        const char* picture;
        std::vector<const wchar_t*> controls;
    } cases[] = {
        {NData::BOND_CROSS, "cross",
         {L"margin_mode_selector", L"leverage", L"futures_name", L"account_equity", L"all_realized",
          L"all_unrealized", L"margin", L"margin_ratio", L"auto_convert", L"fund"}},
        {NData::BOND_FIXED, "fixed",
         {L"margin_mode_selector", L"futures_name", L"account_equity", L"all_realized", L"all_unrealized",
          L"info_btn", L"auto_convert", L"fund"}},
    };
    auto account = trader();
    openMainWindow();
    // The window opens on the account's spot coin: the trader then picks the contract.
    frame()->setCoinKey(kBtcWeekKey);
    settle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        NData::AccountSettingsManager::getInstance()->setFuturesMarginMode(c.mode, account->getName());
        settle();

        // Dragged down to 500x320 (as a window manager would size it): it stops at its minimum.
        ::MoveWindow(mainWindow, 0, 0, 500, 320, TRUE);
        settle();
        MINMAXINFO limits{};
        ::SendMessageW(mainWindow, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
        const RECT frameRect = screenRect(mainWindow);
        EXPECT_EQ(frameRect.right - frameRect.left, limits.ptMinTrackSize.x);
        EXPECT_EQ(frameRect.bottom - frameRect.top, limits.ptMinTrackSize.y);
        EXPECT_LE(limits.ptMinTrackSize.x, 1280) << "it still fits the smallest screen it is used on";

        EXPECT_EQ(cutControls(mainWindow), std::vector<std::wstring>());
        const std::vector<HWND> accountBars = shown(L"VelmorUIAccountBar");
        ASSERT_EQ(accountBars.size(), 1u);
        EXPECT_EQ(cutControls(accountBars[0]), std::vector<std::wstring>());
        for (const wchar_t* name : c.controls) {
            SCOPED_TRACE(name);
            CControlUI* control = Dui::findControl(accountBars[0], name);
            ASSERT_NE(control, nullptr) << "the futures bar is the one shown";
            EXPECT_TRUE(control->IsVisible());
        }
        EXPECT_TRUE(Platform::Headless::renderToPng(
            mainWindow, Testing::testHome() + "/main-frame-smallest-futures-" + c.picture + ".png"));
        ::MoveWindow(mainWindow, 0, 0, 1200, 800, TRUE);
        settle();
    }
}

}  // namespace
