// The spot order window on a real X display, driven by XTEST input as a user drives it: the
// sell tab, a typed price, a pasted amount that is no number (refused, nothing sent), the
// slider's quarter mark, the trade password, the sell button; the exchange receives exactly
// that order. After Alt+Tab to another program and back (with no window manager and under
// openbox) typing and Tab work again. Screenshots of the refused paste, the filled form, the
// placed order and the form after Alt+Tab are kept in the test's home
// (spot-order-x11-refused-paste.png, spot-order-x11-form.png, spot-order-x11-placed.png,
// spot-order-x11-[openbox-]after-alt-tab.png).

#include <cairo.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/StringUtil.h"
#include "model/AccountManager.h"
#include "model/AccountSettingsManager.h"
#include "model/FrameManager.h"
#include "model/TickerList.h"
#include "chart/ui/NumericInputFilter.h"
#include "platform/dui/Clipboard.h"
#include "platform/dui/EditUI.h"
#include "core/TaskManager.h"
#include "platform/gdiplus/PngCodec.h"
#include "tests/support/PixelCount.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/UnderWindowManager.h"
#include "tests/support/X11Fixture.h"
#include "tests/ui/spot/entry/EntryTestSupport.h"
#include "ui/spot/OrderKindSelection.h"
#include "ui/spot/SpotOrderTradeWnd.h"
#include "ui/spot/UISpotOrderTrade.h"

using namespace Velmor;
using namespace Velmor::Platform;

namespace {

class EntryOrderWindowX11 : public Testing::X11Test {
protected:
    void TearDown() override {
        if (account) NData::AccountManager::getInstance()->logout(account->getName());
        X11Test::TearDown();
    }

    CControlUI* find(const wchar_t* name) {
        UISpotOrderTrade* page = window->getCurrentPage();
        if (page && page->getCurrentPanel())
            if (CControlUI* c = page->getCurrentPanel()->FindSubControl(name)) return c;
        if (page)
            if (CControlUI* c = page->FindSubControl(name)) return c;
        return window->GetPaintManager()->FindControl(name);
    }
    // A click in the middle of the control, through the X server.
    void click(const wchar_t* name) {
        CControlUI* c = find(name);
        ASSERT_NE(c, nullptr);
        const RECT& r = c->GetPos();
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(hwnd, &p);
        ASSERT_TRUE(xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"}));
    }
    bool textIs(const wchar_t* name, const std::wstring& text) {
        return pumpUntil([&] { return find(name) && find(name)->GetText() == text; });
    }
    void keep(const char* file) {
        RECT rc;
        GetWindowRect(hwnd, &rc);
        cairo_surface_t* shot = screenshot(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
        EXPECT_TRUE(PngCodec::save(shot, home_ + "/" + file));
        cairo_surface_destroy(shot);
    }

    // The limit order window of cn.BTC at 4000 on the screen, for a logged-in trader without
    // a trade password check.
    void openLimitOrderWindow(const char* user) {
        API::HttpsExchange::setSettings(Testing::simSettings());
        Testing::resetSim();
        getOrderKindSelection()->storeKind(ORDER_KIND_LIMIT);
        auto frame = NData::FrameManager::getInstance()->getFrame("frame0");
        NData::TickerList::getInstance()->find("cn.BTC")->last = 4000;
        EntryTest::pinExchangePrice("cn.BTC", 4000);
        frame->setCoinKey("cn.BTC");
        account = EntryTest::logInTrader("cn", user);
        NData::AccountSettingsManager::getInstance()->setTradePasswordEnabled(account->getName(), 0);

        window = new SpotOrderTradeWnd("frame0");
        hwnd = window->Create(nullptr, L"SpotOrderTradeWnd", 0x96C80000, 0, 200, 120, 272, 336);
        ShowWindow(hwnd, SW_SHOW);
        ASSERT_TRUE(pumpUntil([&] { return viewable(x11WindowOf(hwnd)) && window->getCurrentPage(); }));
    }
    // The body of the last order the loopback exchange took.
    static std::string lastOrderBody() {
        std::string body;
        for (const auto& r : Testing::receivedRequests())
            if (r.path == "api/trade_v2.do") body = r.body;
        return body;
    }
    // The window closed, and the page's own follow-up requests (balances, settings) ended
    // before the account goes.
    void closeWindow() {
        DestroyWindow(hwnd);
        pumpUntil([&] { return !IsWindow(hwnd); });
        pumpUntil([] { return OS::TaskManager::getInstance()->getTasks().size() == 0; }, 20000);
    }

    // The order window on its sell tab, another program's window on the screen beside it.
    void openSellForm(const char* user) {
        otherProgramWindow();
        ASSERT_NO_FATAL_FAILURE(openLimitOrderWindow(user));
        click(L"tab_sell");
        ASSERT_TRUE(pumpUntil([&] { return window->getCurrentPage()->GetName() == L"UISpotOrderSell"; }));
    }
    // A sell at 5000 of `amount` typed, the caret left in the amount.
    void fillSellForm(const wchar_t* amount) {
        click(L"txt_price");
        ASSERT_TRUE(xdotool({"key", "ctrl+a", "type", "5000"}));
        click(L"txt_amount");
        ASSERT_TRUE(xdotool({"key", "ctrl+a", "type", Util::wideToAnsi(amount)}));
        ASSERT_TRUE(textIs(L"txt_price", L"5000"));
        ASSERT_TRUE(textIs(L"txt_amount", amount));
    }

    // The field that had the keyboard when it left has it again when it comes back: after
    // Alt+Tab to another program and back (the window manager's own, or one done as a manager
    // does it, Alt held a moment before Tab as a person holds it), the caret is in that field,
    // a figure goes on in it, Tab goes on from it and Shift+Tab back. Alt's own press took the
    // keyboard off the field: the figure went nowhere, and Tab started from the form's first
    // field, whose price the next figure replaced (the order then went out at that figure).
    void theFieldWithTheKeyboardHasItAfterAltTabAwayAndBack(bool windowManager, const char* picture) {
        ASSERT_NO_FATAL_FAILURE(openSellForm(windowManager ? "x11-alt-tab-wm" : "x11-alt-tab"));
        auto fill = [&] { fillSellForm(L"0.01"); };
        const struct {
            const wchar_t* from;
            std::vector<std::string> keys;
            const wchar_t* price;
            const wchar_t* amount;
        } cases[] = {
            {L"txt_price", {"key", "3"}, L"50003", L"0.01"},
            {L"txt_price", {"key", "Tab", "key", "3"}, L"5000", L"3"},
            {L"txt_amount", {"key", "3"}, L"5000", L"0.013"},
            {L"txt_amount", {"key", "shift+Tab", "key", "3"}, L"3", L"0.01"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(Util::wideToAnsi(c.from) + " then " + c.keys[1]);
            ASSERT_NO_FATAL_FAILURE(fill());
            click(c.from);
            ASSERT_TRUE(xdotool({"key", "End"}));
            ASSERT_TRUE(altTabAwayAndBack(x11WindowOf(hwnd), windowManager));
            EXPECT_TRUE(
                pumpUntil([&] { return GetFocus() == hwnd && window->GetPaintManager()->GetFocus() == find(c.from); }))
                << "the caret is back in the field";
            ASSERT_TRUE(xdotool(c.keys));
            EXPECT_TRUE(textIs(L"txt_price", c.price)) << Util::wideToAnsi(find(L"txt_price")->GetText());
            EXPECT_TRUE(textIs(L"txt_amount", c.amount)) << Util::wideToAnsi(find(L"txt_amount")->GetText());
        }
        // Tab from the amount goes on to the field after it, not back to the price.
        ASSERT_NO_FATAL_FAILURE(fill());
        ASSERT_TRUE(altTabAwayAndBack(x11WindowOf(hwnd), windowManager));
        ASSERT_TRUE(xdotool({"key", "Tab"}));
        EXPECT_TRUE(pumpUntil([&] {
            CControlUI* f = window->GetPaintManager()->GetFocus();
            return f && f != find(L"txt_price") && f != find(L"txt_amount");
        }));
        EXPECT_EQ(find(L"txt_price")->GetText(), L"5000");
        // A click on another program, then the keyboard given back (as a taskbar asks a manager,
        // or as a program hands it on where none runs): the amount has it again.
        click(L"txt_amount");
        ASSERT_TRUE(xdotool({"key", "End"}));
        ASSERT_TRUE(clickOtherProgram());
        giveKeyboardTo(x11WindowOf(hwnd), windowManager);
        EXPECT_TRUE(pumpUntil(
            [&] { return GetFocus() == hwnd && window->GetPaintManager()->GetFocus() == find(L"txt_amount"); }));
        ASSERT_TRUE(xdotool({"key", "7"}));
        EXPECT_TRUE(textIs(L"txt_amount", L"0.017")) << Util::wideToAnsi(find(L"txt_amount")->GetText());
        keep(picture);
        closeWindow();
    }

    // Keys that are no Alt combination of the window take nothing from the field that has the
    // keyboard: a key held until it repeats as Alt goes down (the X server goes on repeating it
    // with Alt's bit, and each repeat read as an Alt combination took the keyboard off the
    // edit), with no switch and through Alt+Tab away and back; and where no manager takes it,
    // Alt+Tab and Alt+Shift+Tab themselves. The caret stays in the amount, and Tab then 3 go
    // on from it: Tab went to the price, and 3 made the sell price 3.
    void keysThatAreNoAltCombinationTakeNothingFromTheField(bool windowManager, const char* picture) {
        ASSERT_NO_FATAL_FAILURE(openSellForm(windowManager ? "x11-held-key-wm" : "x11-held-key"));
        const auto altAlone = [&] { return xdotoolPaced({"keydown", "Alt_L", "sleep", "0.3", "keyup", "Alt_L", "sleep", "0.1"}); };
        const auto awayAndBack = [&] { return altTabAwayAndBack(x11WindowOf(hwnd), windowManager); };
        struct Case {
            const char* name;
            std::function<bool()> keys;
        };
        std::vector<Case> cases = {
            {"1 held through Alt", [&] { return whileKeyHeld("1", altAlone); }},
            {"1 held through Alt+Tab away and back", [&] { return whileKeyHeld("1", awayAndBack); }},
        };
        if (!windowManager)
            cases.push_back({"Alt+Tab and Alt+Shift+Tab with no manager to take them", [&] {
                                 return xdotoolPaced({"keydown", "Alt_L", "sleep", "0.15", "key", "Tab", "sleep", "0.1",
                                                      "key", "shift+Tab", "sleep", "0.1", "keyup", "Alt_L"});
                             }});
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_NO_FATAL_FAILURE(fillSellForm(L"0.0"));
            ASSERT_TRUE(c.keys());
            EXPECT_TRUE(
                pumpUntil([&] { return GetFocus() == hwnd && window->GetPaintManager()->GetFocus() == find(L"txt_amount"); }))
                << "the caret stays in the amount";
            ASSERT_TRUE(xdotool({"key", "Tab", "key", "3"}));
            EXPECT_TRUE(pumpUntil([&] {
                CControlUI* f = window->GetPaintManager()->GetFocus();
                return f && f != find(L"txt_price") && f != find(L"txt_amount") && f->GetText() == L"3";
            })) << "Tab and 3 go on from the amount";
            EXPECT_EQ(find(L"txt_price")->GetText(), L"5000");
            EXPECT_EQ(find(L"txt_amount")->GetText().rfind(L"0.0", 0), 0u) << Util::wideToAnsi(find(L"txt_amount")->GetText());
        }
        keep(picture);
        closeWindow();
    }

    std::shared_ptr<NData::Account> account;
    SpotOrderTradeWnd* window = nullptr;
    HWND hwnd = nullptr;
};

class EntryOrderWindowX11UnderWindowManager : public Testing::UnderWindowManager<EntryOrderWindowX11> {};

TEST_F(EntryOrderWindowX11, ASellOrderPlacedWithRealInput) {
    ASSERT_NO_FATAL_FAILURE(openLimitOrderWindow("x11-seller"));

    click(L"tab_sell");
    ASSERT_TRUE(pumpUntil([&] { return window->getCurrentPage()->GetName() == L"UISpotOrderSell"; }));
    ASSERT_TRUE(pumpUntil([&] { return find(L"lab_free")->GetText() == L"10.0000"; }));
    click(L"txt_price");
    ASSERT_TRUE(xdotool({"type", "4000.5x"}));
    ASSERT_TRUE(textIs(L"txt_price", L"4000.5")) << "the letter never reaches the edit";
    // A pasted text that is no amount stays as pasted, the form says why, and the sell button
    // sends nothing ("1e-1" was once sent as 11).
    click(L"txt_amount");
    Dui::Clipboard::setText(L"1e-1\n");
    ASSERT_TRUE(xdotool({"key", "ctrl+v"}));
    ASSERT_TRUE(textIs(L"txt_amount", L"1e-1")) << Util::wideToAnsi(find(L"txt_amount")->GetText());
    EXPECT_TRUE(textIs(L"lab_alert", kNumericNotANumberText));
    keep("spot-order-x11-refused-paste.png");
    click(L"btn_trade");
    EXPECT_TRUE(textIs(L"lab_alert", kNumericNotANumberText));
    EXPECT_TRUE(textIs(L"txt_amount", L"1e-1"));
    for (const auto& r : Testing::receivedRequests()) EXPECT_NE(r.path, "api/trade_v2.do") << r.body;
    // The slider's amount replaces it, and the reason goes with it.
    click(L"quarter");
    ASSERT_TRUE(textIs(L"txt_amount", L"2.5"))
        << "a quarter of the 10 coins, not " << Util::wideToAnsi(find(L"txt_amount")->GetText()) << " at "
        << Util::wideToAnsi(find(L"lab_slider_value")->GetText());
    EXPECT_TRUE(textIs(L"lab_slider_value", L"25%"));
    click(L"txt_password");
    ASSERT_TRUE(xdotool({"type", "x11pw"}));
    ASSERT_TRUE(pumpUntil([&] { return !find(L"lab_password")->IsVisible(); }));
    // The form as the user filled it: the sell colours, the filled slider, the hidden
    // password.
    ASSERT_TRUE(pumpUntil([&] {
        RECT rc;
        GetWindowRect(hwnd, &rc);
        cairo_surface_t* s = screenshot(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
        const bool drawn = Testing::countNear(s, find(L"btn_trade")->GetPos(), 0xF04832, 30) > 500 &&
                           Testing::countNear(s, find(L"tab_sell")->GetPos(), 0xF04832, 30) > 500;
        cairo_surface_destroy(s);
        return drawn;
    })) << "the sell button and tab are drawn in the sell colour";
    keep("spot-order-x11-form.png");

    click(L"btn_trade");
    ASSERT_TRUE(pumpUntil([&] { return find(L"lab_alert")->GetText() == L"下单成功"; }, 20000))
        << Util::wideToAnsi(find(L"lab_alert")->GetText());
    EXPECT_EQ(lastOrderBody(), "isClient=5&symbol=btc%5Fcny&type=sell&isClient=5&tradePwd=x11pw&rate=4000%2E5&amount=2%2E5");
    EXPECT_TRUE(textIs(L"txt_password", L""));
    EXPECT_TRUE(textIs(L"txt_price", L""));
    keep("spot-order-x11-placed.png");

    closeWindow();
}

// A buy typed as a quick typist types it: the price, then Tab with the amount's first digit
// going down before Tab comes up, the rest of the amount, the trade password. The amount
// the exchange gets is the one typed, 12 (the overlapped "1" was lost and 2 went out).
TEST_F(EntryOrderWindowX11, AKeyPressedBeforeTabIsReleasedGoesIntoTheNextField) {
    ASSERT_NO_FATAL_FAILURE(openLimitOrderWindow("x11-typist"));
    click(L"tab_buy");
    ASSERT_TRUE(pumpUntil([&] { return window->getCurrentPage()->GetName() == L"UISpotOrderBuy"; }));
    ASSERT_TRUE(pumpUntil([&] { return !find(L"lab_free")->GetText().empty(); }));
    click(L"txt_price");
    ASSERT_TRUE(xdotool({"key", "4", "key", "0", "key", "0"}));
    ASSERT_TRUE(textIs(L"txt_price", L"400"));
    ASSERT_TRUE(xdotool({"keydown", "Tab", "keydown", "1", "keyup", "Tab", "keyup", "1", "key", "2"}));
    EXPECT_TRUE(textIs(L"txt_amount", L"12")) << Util::wideToAnsi(find(L"txt_amount")->GetText());
    EXPECT_EQ(find(L"txt_price")->GetText(), L"400");
    click(L"txt_password");
    ASSERT_TRUE(xdotool({"type", "x11pw"}));
    ASSERT_TRUE(pumpUntil([&] { return find(L"txt_password")->GetText() == L"x11pw"; }));
    keep("spot-order-x11-overlapped-tab.png");

    click(L"btn_trade");
    ASSERT_TRUE(pumpUntil([&] { return find(L"lab_alert")->GetText() == L"下单成功"; }, 20000))
        << Util::wideToAnsi(find(L"lab_alert")->GetText());
    EXPECT_EQ(lastOrderBody(), "isClient=5&symbol=btc%5Fcny&type=buy&isClient=5&tradePwd=x11pw&rate=400&amount=12");

    closeWindow();
}

// The amount typed on the keypad and replaced after Ctrl+A, on the layouts a trader may have:
// the keypad's decimal key types a point (US, French) or a comma (German, Russian), and either
// reaches the field: the point is taken, the comma stays and the form says why. Ctrl+A on the
// key of A chooses the text on every layout, so the next figure replaces it. On a Russian layout
// alone Ctrl+A did nothing: 0.5, Ctrl+A, 2 went out as 0.52.
TEST_F(EntryOrderWindowX11, TheKeypadAndCtrlAReachTheAmountOnEveryLayout) {
    ASSERT_NO_FATAL_FAILURE(openLimitOrderWindow("x11-layouts"));
    click(L"tab_buy");
    ASSERT_TRUE(pumpUntil([&] { return window->getCurrentPage()->GetName() == L"UISpotOrderBuy"; }));
    click(L"txt_price");
    ASSERT_TRUE(xdotool({"type", "4000"}));
    ASSERT_TRUE(textIs(L"txt_price", L"4000"));
    click(L"txt_password");
    ASSERT_TRUE(xdotool({"type", "x11pw"}));
    ASSERT_TRUE(textIs(L"txt_password", L"x11pw"));
    ASSERT_NO_FATAL_FAILURE(numLock(true));
    const struct {
        const char* layouts;
        int group;
        const char* keyA;  // the place of the key that is A
        const wchar_t* typed;
        const wchar_t* said;
    } cases[] = {
        {"us", 0, "AC01", L"0.5", L""},
        {"fr", 0, "AD01", L"0.5", L""},
        {"de", 0, "AC01", L"0,5", kNumericCommaRefusedText},
        {"us,ru", 1, "AC01", L"0,5", kNumericCommaRefusedText},
        {"ru", 0, "AC01", L"0,5", kNumericCommaRefusedText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layouts) + ", group " + std::to_string(c.group));
        ASSERT_NO_FATAL_FAILURE(useLayout(c.layouts, c.group));
        const unsigned ctrl = keyCodeOf("Control_L"), keyA = keyCodeOf(c.keyA);
        click(L"txt_amount");
        ASSERT_TRUE(keyCodeRead(ctrl, true, VK_CONTROL) && tapKeyCodes({{keyA, 'A'}}) &&
                    keyCodeRead(ctrl, false, VK_CONTROL));
        ASSERT_TRUE(tapKeyCodes({{keyCodeOf("KP0"), VK_NUMPAD0}, {keyCodeOf("KPDL"), VK_DECIMAL},
                                 {keyCodeOf("KP5"), VK_NUMPAD0 + 5}}))
            << "the keypad's keys are named by the keypad";
        EXPECT_TRUE(textIs(L"txt_amount", c.typed)) << Util::wideToAnsi(find(L"txt_amount")->GetText());
        EXPECT_TRUE(textIs(L"lab_alert", c.said)) << Util::wideToAnsi(find(L"lab_alert")->GetText());
        ASSERT_TRUE(keyCodeRead(ctrl, true, VK_CONTROL) && tapKeyCodes({{keyA, 'A'}}) &&
                    keyCodeRead(ctrl, false, VK_CONTROL) && tapKeyCodes({{keyCodeOf("KP2"), VK_NUMPAD0 + 2}}));
        EXPECT_TRUE(textIs(L"txt_amount", L"2")) << Util::wideToAnsi(find(L"txt_amount")->GetText());
        EXPECT_TRUE(textIs(L"lab_alert", L"")) << "the reason goes with the comma";
    }
    keep("spot-order-x11-russian-layout.png");
    // The order goes out as typed last, on the Russian layout.
    click(L"btn_trade");
    ASSERT_TRUE(pumpUntil([&] { return find(L"lab_alert")->GetText() == L"下单成功"; }, 20000))
        << Util::wideToAnsi(find(L"lab_alert")->GetText());
    EXPECT_EQ(lastOrderBody(), "isClient=5&symbol=btc%5Fcny&type=buy&isClient=5&tradePwd=x11pw&rate=4000&amount=2");

    closeWindow();
}

TEST_F(EntryOrderWindowX11, TheFieldWithTheKeyboardHasItAfterAltTabAwayAndBack) {
    theFieldWithTheKeyboardHasItAfterAltTabAwayAndBack(false, "spot-order-x11-after-alt-tab.png");
}

TEST_F(EntryOrderWindowX11UnderWindowManager, TheFieldWithTheKeyboardHasItAfterAltTabAwayAndBack) {
    theFieldWithTheKeyboardHasItAfterAltTabAwayAndBack(true, "spot-order-x11-openbox-after-alt-tab.png");
}

TEST_F(EntryOrderWindowX11, KeysThatAreNoAltCombinationTakeNothingFromTheField) {
    keysThatAreNoAltCombinationTakeNothingFromTheField(false, "spot-order-x11-held-key.png");
}

TEST_F(EntryOrderWindowX11UnderWindowManager, KeysThatAreNoAltCombinationTakeNothingFromTheField) {
    keysThatAreNoAltCombinationTakeNothingFromTheField(true, "spot-order-x11-openbox-held-key.png");
}

}  // namespace
